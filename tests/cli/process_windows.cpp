// Runs the real program on Windows: CreateProcessW with a command line
// quoted the way the program's C runtime reads it back, stdout and stderr
// to files of their own (or stderr on the console, stdout to a pipe with
// no reader), and Ctrl-C or
// Ctrl-Break as control events on the console the test shares with the
// program.
//
// Wine passes no Ctrl-Break between processes, so Ctrl-C alone is tested;
// the program takes both alike.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "process.h"

namespace tarvela::cli::testing {

namespace {

// UTF-8 as UTF-16. A surrogate written in three bytes, as a test writes a
// lone one, becomes that surrogate.
std::wstring Wide(const std::string& utf8) {
  std::wstring wide;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += length;
    if (code >= 0x10000) {
      wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<wchar_t>(code);
    }
  }
  return wide;
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A file the program inherits as one of its standard handles.
HANDLE Inheritable(const std::filesystem::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The screen of the test's console, for the program to write to or the
// test to read.
HANDLE ConsoleOutput(bool inheritable) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, inheritable};
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, OPEN_EXISTING, 0, nullptr);
}

// The test's own answer to the Ctrl-C it sends to the program. A handler
// rather than the ignore flag, which the program would inherit.
BOOL WINAPI IgnoreControl(DWORD /*event*/) { return TRUE; }

std::string Utf8(std::wstring_view wide) {
  std::string utf8(
      static_cast<std::size_t>(WideCharToMultiByte(
          CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr)),
      '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                      static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8;
}

// What the console shows, row after row, each as wide as the console.
std::string ConsoleText(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return {};
  std::wstring text(static_cast<std::size_t>(info.dwSize.X) * (info.dwCursorPosition.Y + 1), L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(console, text.data(), static_cast<DWORD>(text.size()), COORD{0, 0},
                              &read);
  text.resize(read);
  return Utf8(text);
}

// When a run is stopped with Ctrl-C: once stderr holds a whole line (the
// run has announced its seed and is playing), or once `Shown` is on the
// console that stderr writes to.
struct TStop {
  bool Stop = false;
  bool ErrOnConsole = false;
  std::string Shown;
};

// The program's stdout as `how` asks: the file the test reads back, a file
// of the test's choice, or the writing end of a pipe whose reading end is
// closed before the program starts, or kept in `reader` and never read.
HANDLE StandardOutput(const TSpawn& how, const std::filesystem::path& captured, HANDLE& reader) {
  switch (how.StdoutKind) {
    case TSpawn::EStdout::Captured:
      break;
    case TSpawn::EStdout::File:
      return Inheritable(
          std::filesystem::path(std::u8string(how.StdoutFile.begin(), how.StdoutFile.end())), true);
    case TSpawn::EStdout::ClosedPipe:
    case TSpawn::EStdout::StalledPipe: {
      SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
      HANDLE writer = INVALID_HANDLE_VALUE;
      if (!CreatePipe(&reader, &writer, &inherit, 0)) {
        ADD_FAILURE() << "no pipe, error " << GetLastError();
        return INVALID_HANDLE_VALUE;
      }
      // The reading end stays the test's own.
      SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
      if (how.StdoutKind == TSpawn::EStdout::ClosedPipe) {
        CloseHandle(reader);
        reader = INVALID_HANDLE_VALUE;
      }
      return writer;
    }
  }
  return Inheritable(captured, true);
}

// The program's stdin as `how` asks: NUL, the file named opened for
// writing only, or no handle at all.
HANDLE StandardInput(const TSpawn& how) {
  switch (how.StdinKind) {
    case TSpawn::EStdin::Read:
      break;
    case TSpawn::EStdin::WriteOnly:
      return Inheritable(std::filesystem::path(std::u8string(how.Stdin.begin(), how.Stdin.end())),
                         true);
    case TSpawn::EStdin::Closed:
      return nullptr;
  }
  return Inheritable(L"NUL", false);
}

TRun Start(const std::wstring& commandLine, const TStop& when, const TSpawn& how = {}) {
  const bool stop = when.Stop;
  const auto dir = std::filesystem::temp_directory_path();
  const std::string stem = "tarvela-cli-run-" + std::to_string(GetCurrentProcessId());
  const auto outPath = dir / (stem + ".out");
  const auto errPath = dir / (stem + ".err");

  // A console of the test's own for the control events: the program
  // shares it, so that an event sent to it reaches the program. Its
  // standard handles are files all the same, as when a user redirects them,
  // but for stderr when the test is to read it off the console.
  if (stop) {
    FreeConsole();
    AllocConsole();
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = StandardInput(how);
  HANDLE reader = INVALID_HANDLE_VALUE;
  startup.hStdOutput = StandardOutput(how, outPath, reader);
  startup.hStdError = when.ErrOnConsole ? ConsoleOutput(true) : Inheritable(errPath, true);
  if (startup.hStdError == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "no console for stderr, error " << GetLastError();
  }
  // Ctrl-C goes to every process on the console, this test among them,
  // which ignores it.
  if (stop) SetConsoleCtrlHandler(IgnoreControl, TRUE);
  std::wstring line = commandLine;
  const auto begun = std::chrono::steady_clock::now();
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    if (handle != nullptr) CloseHandle(handle);
  }
  TRun run;
  if (!started) {
    ADD_FAILURE() << "cannot start the program, error " << GetLastError();
    return run;
  }
  // The console's screen, read while the program writes to it.
  const HANDLE screen = when.ErrOnConsole ? ConsoleOutput(false) : INVALID_HANDLE_VALUE;
  const auto shown = [&] {
    if (how.SignalWhen == TSpawn::EWhen::OutWaiting) {
      DWORD waiting = 0;
      return PeekNamedPipe(reader, nullptr, 0, nullptr, &waiting, nullptr) != 0 && waiting > 0;
    }
    return when.ErrOnConsole ? ConsoleText(screen).find(when.Shown) != std::string::npos
                             : Slurp(errPath).find('\n') != std::string::npos;
  };
  std::chrono::steady_clock::time_point signalled;
  if (stop) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!shown() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!shown()) ADD_FAILURE() << "not shown in 30 s: " << when.Shown;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    signalled = std::chrono::steady_clock::now();
    if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
      ADD_FAILURE() << "cannot send Ctrl-C, error " << GetLastError();
    }
  }
  // A program that missed its Ctrl-C, or that its reader has gone, would
  // play on for hours.
  const bool bounded = stop || how.StdoutKind == TSpawn::EStdout::ClosedPipe;
  const bool stalled = stop && reader != INVALID_HANDLE_VALUE;
  if (WaitForSingleObject(process.hProcess, stalled   ? 10'000
                                            : bounded ? 120'000
                                                      : INFINITE) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "the program did not stop";
    TerminateProcess(process.hProcess, 255);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  if (stop) {
    run.StopMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - signalled)
            .count();
  }
  if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (stop) SetConsoleCtrlHandler(IgnoreControl, FALSE);
  run.Status = static_cast<int>(status);
  run.Out = Slurp(outPath);
  run.Err = when.ErrOnConsole ? ConsoleText(screen) : Slurp(errPath);
  if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

std::wstring CommandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& argument : argv) {
    if (!line.empty()) line += ' ';
    line += QuoteArgument(argument);
  }
  return Wide(line);
}

}  // namespace

std::string QuoteArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
    return argument;
  }
  // Backslashes are plain unless a quote follows them: those before a
  // quote, and those before the closing one, are doubled.
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}

std::string ProgramPath() {
  // The build names it as a path of the machine that builds; the full
  // Windows form is what a user types and what the program is told.
  const std::wstring path = Wide(TARVELA_CLI_PATH);
  std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  full.resize(
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  return Utf8(full);
}

TRun Spawn(std::vector<std::string> argv, const TSpawn& how) {
  return Start(CommandLine(argv), {!how.Signals.empty(), false, {}}, how);
}

TRun RunProgram(const std::vector<std::string>& args, const TSpawn& how) {
  std::vector<std::string> argv{ProgramPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(std::move(argv), how);
}

TRun RunInConsole(const std::string& command) {
  // /s: cmd.exe takes what lies between the first and the last quote as the
  // command, exactly as typed.
  return Start(L"cmd.exe /d /s /c \"" + Wide(command) + L"\"", {});
}

TRun RunOnConsole(const std::vector<std::string>& args, const std::string& shown,
                  const std::string& program) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  return Start(CommandLine(argv), {true, true, shown});
}

}  // namespace tarvela::cli::testing
