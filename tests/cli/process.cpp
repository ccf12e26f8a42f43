/*
 * Starts a program with posix_spawn for a test, optionally stops it with signals, and returns its
 * exit status, output and timings. Both runners take the same path: build argv, redirect the
 * standard descriptors, spawn, watch for the moment to signal, reap the child, then read and
 * delete the temporary files. Spawn sends stderr to a file and can put a pipe on stdout, while
 * RunOnConsole gives stderr a pseudo-terminal, reads it throughout and renders it with Screen.
 * Temporary names hold the test's process id, so runs within one process must follow one another.
 */
#include "process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace tarvela::cli::testing {

namespace {

// A file that is absent or still empty gives an empty string, so Spawn can poll stderr's file
// before anything is written to it.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// What a terminal shows of `bytes`: "\r" goes back to the start of the
// line, where later characters overwrite earlier ones, and "\n" starts a
// new line.
std::string Screen(const std::string& bytes) {
  // Each cell holds one whole UTF-8 character, so overwriting never splits one. "ab\rc" leaves the
  // cells "c", "b" and comes out as "cb\n".
  std::vector<std::vector<std::string>> lines(1);
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // "\r\n" ends one line just as "\n" does, since the return only resets the column first.
    if (lead == '\n' || lead == '\r') {
      if (lead == '\n') lines.emplace_back();
      column = 0;
      ++i;
      continue;
    }
    // The lead byte gives the length: 0xD0, which begins many Cyrillic letters, means 2. A stray
    // continuation byte counts as one cell, and substr shortens a character cut off at the end of
    // the input.
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::vector<std::string>& line = lines.back();
    if (column >= line.size()) line.resize(column + 1);
    line[column++] = bytes.substr(i, length);
    i += length;
  }
  std::string text;
  for (const auto& line : lines) {
    for (const auto& character : line) text += character;
    text += '\n';
  }
  return text;
}

}  // namespace

TRun Spawn(std::vector<std::string> argvText, const TSpawn& how) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string stem = "tarvela-cli-run-" + std::to_string(::getpid());
  const auto outPath = dir / (stem + ".out");
  const auto errPath = dir / (stem + ".err");

  // These pointers reach into argvText's strings, which must stay unchanged until posix_spawn has
  // returned; the null ends the list.
  std::vector<char*> argv;
  for (auto& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  switch (how.StdinKind) {
    case TSpawn::EStdin::Read:
      posix_spawn_file_actions_addopen(&actions, 0, how.Stdin.c_str(), O_RDONLY, 0);
      break;
    case TSpawn::EStdin::WriteOnly:
      posix_spawn_file_actions_addopen(&actions, 0, how.Stdin.c_str(), O_WRONLY, 0);
      break;
    case TSpawn::EStdin::Closed:
      posix_spawn_file_actions_addclose(&actions, 0);
      break;
  }
  int pipeEnds[2] = {-1, -1};
  switch (how.StdoutKind) {
    case TSpawn::EStdout::Captured:
      posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
      break;
    case TSpawn::EStdout::File:
      // Without O_CREAT the file has to exist already, as a device does.
      posix_spawn_file_actions_addopen(&actions, 1, how.StdoutFile.c_str(), O_WRONLY, 0);
      break;
    case TSpawn::EStdout::ClosedPipe:
    case TSpawn::EStdout::StalledPipe:
      // Close-on-exec keeps both pipe ends out of the program, save for the copy dup2 makes on
      // descriptor 1, which does not carry the flag.
      if (::pipe2(pipeEnds, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
      if (how.StdoutKind == TSpawn::EStdout::ClosedPipe) {
        ::close(pipeEnds[0]);
        pipeEnds[0] = -1;
      }
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The test drops its own writing end, which only the program needs.
  if (pipeEnds[1] >= 0) ::close(pipeEnds[1]);
  TRun run;
  if (spawned != 0) {
    if (pipeEnds[0] >= 0) ::close(pipeEnds[0]);
    ADD_FAILURE() << "cannot start " << argv[0];
    return run;
  }
  // What the stalled pipe holds, written and not read.
  const auto waiting = [&pipeEnds] {
    // FIONREAD counts the unread bytes without taking them, so the pipe stays as full as the
    // program made it. With no pipe the answer is false.
    int bytes = 0;
    return pipeEnds[0] >= 0 && ::ioctl(pipeEnds[0], FIONREAD, &bytes) == 0 && bytes > 0;
  };
  const auto started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point signalled;
  if (!how.Signals.empty()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto ready = [&] {
      return how.SignalWhen == TSpawn::EWhen::OutWaiting
                 ? waiting()
                 : Slurp(errPath).find('\n') != std::string::npos;
    };
    // After 30 s without the awaited sign the signals are sent all the same, so the wait is
    // bounded.
    while (!ready() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Taken before the first signal, so StopMs includes the gaps: two signals 50 ms apart give at
    // least 50.
    signalled = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < how.Signals.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(how.Gap);
      ::kill(pid, how.Signals[i]);
    }
  }
  int status = 0;
  // A program blocked on a pipe nobody reads might never end, so it is polled rather than waited
  // for. waitpid returns 0 while it runs; after SIGKILL the loop goes on until the child is
  // reaped, and Signal then tells of the kill.
  if (pipeEnds[0] >= 0 && !how.Signals.empty()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) ::kill(pid, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  } else {
    ::waitpid(pid, &status, 0);
  }
  // The reading end stays open until the program has ended; closed earlier, it would turn the
  // stalled write into a broken pipe.
  if (pipeEnds[0] >= 0) ::close(pipeEnds[0]);
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!how.Signals.empty()) {
    run.StopMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - signalled)
            .count();
  }
  // Exit status 2 gives Status 2 and Signal 0; death by SIGINT gives Status -1 and Signal SIGINT.
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // When stdout went elsewhere this run made no such file: Out is then empty, and the remove below
  // does nothing.
  run.Out = Slurp(outPath);
  run.Err = Slurp(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

std::string ProgramPath() { return TARVELA_CLI_PATH; }

TRun RunProgram(const std::vector<std::string>& args, const TSpawn& how) {
  std::vector<std::string> argv{ProgramPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(std::move(argv), how);
}

TRun RunOnConsole(const std::vector<std::string>& args, const std::string& shown,
                  const std::string& program) {
  TRun run;
  // O_NOCTTY keeps the terminal from becoming the test's controlling one. Ctrl-C is therefore sent
  // as SIGINT with kill, not typed into it.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return run;
  }
  const std::string outPath =
      (std::filesystem::temp_directory_path() / ("tarvela-cli-tty-" + std::to_string(::getpid())))
          .string();
  std::vector<std::string> argvText{program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, ::ptsname(terminal), O_WRONLY | O_NOCTTY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ::close(terminal);
    ADD_FAILURE() << "cannot start " << argv[0];
    return run;
  }

  // The terminal is read all the while, so that the program never waits
  // for room to write; once `shown` is on it, Ctrl-C.
  std::string bytes;
  const auto start = std::chrono::steady_clock::now();
  bool seen = false;
  bool interrupted = false;
  std::chrono::steady_clock::time_point signalled;
  int status = 0;
  for (bool exited = false; !exited;) {
    // The 10 ms limit lets the loop check the clock and the child's exit even while the terminal
    // is silent.
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, 10) > 0 && (ready.revents & POLLIN) != 0) {
      char chunk[4096];
      const auto got = ::read(terminal, chunk, sizeof chunk);
      if (got > 0) bytes.append(chunk, static_cast<std::size_t>(got));
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The whole output is rendered afresh each round, so a character split between two reads comes
    // right with the next one. The result is kept because the program may overwrite the text
    // later.
    seen = seen || Screen(bytes).find(shown) != std::string::npos;
    if (!interrupted && (seen || elapsed > std::chrono::seconds(30))) {
      ::kill(pid, SIGINT);
      interrupted = true;
      signalled = std::chrono::steady_clock::now();
    }
    // A program that missed its Ctrl-C would play on for hours.
    if (elapsed > std::chrono::seconds(120)) ::kill(pid, SIGKILL);
    // Reaping comes last in the round: until then the pid still belongs to this child, so the
    // kills above cannot reach another process.
    exited = ::waitpid(pid, &status, WNOHANG) == pid;
  }
  run.StopMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - signalled)
          .count();
  // What the program wrote last, still on its way through the terminal.
  for (pollfd ready{terminal, POLLIN, 0}; ::poll(&ready, 1, 100) > 0;) {
    char chunk[4096];
    const auto got = ::read(terminal, chunk, sizeof chunk);
    // Once the program's side of the terminal is closed, read can fail instead of returning bytes,
    // which ends the draining.
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(terminal);
  if (!seen) ADD_FAILURE() << "not shown in 30 s: " << shown;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = Slurp(outPath);
  run.Err = Screen(bytes);
  std::filesystem::remove(outPath);
  return run;
}

}  // namespace tarvela::cli::testing
