// <windows.h> comes before the other Windows headers, which need it.
#include <windows.h>
#include <winternl.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <thread>

#include "engine/text.h"
#include "input/input_error.h"
#include "odds_mode.h"
#include "platform.h"
#include "platform/arguments.h"
#include "platform/utf16.h"

namespace tarvela::cli {

namespace {

// FILE_PIPE_CLOSING_STATE: the pipe's other end has been closed.
constexpr ULONG PipeClosingState = 4;

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// A console shows UTF-16: the stream's UTF-8 is written with WriteConsoleW,
// whole characters at a time, so the console's code page plays no part.
class TConsoleBuffer final : public std::streambuf {
 public:
  explicit TConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    return pending_.size() < Chunk || Write() ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    return pending_.size() < Chunk || Write() ? count : 0;
  }

  int sync() override { return Write() ? 0 : -1; }

 private:
  static constexpr std::size_t Chunk = 4096;

  // Writes what is pending up to its last whole UTF-8 character; the rest
  // waits for the bytes that complete it.
  bool Write() {
    std::size_t end = pending_.size();
    for (std::size_t back = 1; back <= 3 && back <= pending_.size(); ++back) {
      const auto byte = static_cast<unsigned char>(pending_[pending_.size() - back]);
      if ((byte & 0xC0) == 0x80) continue;
      const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      if (length > back) end = pending_.size() - back;
      break;
    }
    const std::wstring wide = Utf16(std::string_view(pending_).substr(0, end));
    pending_.erase(0, end);
    for (std::size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      const auto part = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
      if (!WriteConsoleW(console_, wide.data() + done, part, &written, nullptr) || written == 0) {
        return false;
      }
      done += written;
    }
    return true;
  }

  HANDLE console_;
  std::string pending_;
};

// A stream on a console is written through a TConsoleBuffer; one on a file
// or a pipe gets its bytes unchanged, the C runtime's text mode would turn
// every "\n" into "\r\n".
void Prepare(std::ostream& stream, FILE* file, DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  if (IsConsole(handle)) {
    // Lives as long as the program: the stream may be flushed at exit.
    static_cast<void>(stream.rdbuf(new TConsoleBuffer(handle)));
  } else {
    _setmode(_fileno(file), _O_BINARY);
  }
}

}  // namespace

// A lone surrogate, which the conversion keeps as bytes that are no UTF-8,
// is refused here by name: on Windows only an argument holding one is no
// text.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments = tarvela::ProgramArguments(argc, argv);
  for (const std::string& argument : arguments) {
    if (Utf8ValidPrefix(argument) != argument.size()) {
      throw TInputError("аргумент " + Quote(argument) +
                        " — не текст: в нём одиночный суррогат UTF-16");
    }
  }
  return arguments;
}

void PrepareStandardStreams() {
  Prepare(std::cout, stdout, STD_OUTPUT_HANDLE);
  Prepare(std::cerr, stderr, STD_ERROR_HANDLE);
}

bool IsSystemHelpWord(std::string_view word) { return word == "/?" || word == "-?"; }

std::string_view HelpFlags() { return "-h, --help, /?"; }

// The examples as they are typed into cmd.exe in the program's folder,
// where the package puts the sample roster.
std::string_view HelpExamples() {
  return R"(  tarvela-battles-cli -r roster.json --seed 42
  tarvela-battles-cli -a "Альфа:маг:2" -d "Бета:боец:3" -d "Гамма:вампир:4" --seed 2 --json
  tarvela-battles-cli -r roster.json --odds 100000
  tarvela-battles-cli -a "Альфа:маг:3" -d "Бета:боец:4" --exact
)";
}

std::string_view HelpStoppedStatus() {
  return R"(130 — расчёт
прерван клавишами Ctrl-C или Ctrl-Break: --odds выводит цифры сыгранных
битв, --exact — ничего.
)";
}

// A pipe whose reader has closed its end is in the closing state, which
// the pipe's own information tells without writing to it or waiting.
bool StandardOutputGone() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE || GetFileType(out) != FILE_TYPE_PIPE) {
    return false;
  }
  IO_STATUS_BLOCK status{};
  FILE_PIPE_LOCAL_INFORMATION pipe{};
  return NtQueryInformationFile(out, &status, &pipe, sizeof pipe, FilePipeLocalInformation) >= 0 &&
         pipe.NamedPipeState == PipeClosingState;
}

// A handle the program was given without read access (a file opened for
// writing) says so in what the system granted it; a console's handles are
// the console's own and are left to it.
std::string StandardInputFault() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (in == nullptr || in == INVALID_HANDLE_VALUE) return "закрыт";
  SetLastError(NO_ERROR);
  const DWORD type = GetFileType(in);
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return "закрыт";
  if (type == FILE_TYPE_CHAR) return {};
  PUBLIC_OBJECT_BASIC_INFORMATION object{};
  if (NtQueryObject(in, ObjectBasicInformation, &object, sizeof object, nullptr) >= 0 &&
      (object.GrantedAccess & FILE_READ_DATA) == 0) {
    return "открыт только для записи";
  }
  BY_HANDLE_FILE_INFORMATION file{};
  if (type == FILE_TYPE_DISK && GetFileInformationByHandle(in, &file) != 0 &&
      (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return "это папка";
  }
  return {};
}

bool StandardErrorIsTerminal() { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)); }

int StandardErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) == 0) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

std::int32_t AvailableCores() {
  std::int32_t cores = 0;
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0) {
    cores = std::popcount(static_cast<std::uint64_t>(process));
  }
  if (cores <= 0) cores = static_cast<std::int32_t>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, MaxOddsJobs);
}

}  // namespace tarvela::cli
