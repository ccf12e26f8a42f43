#include "roster.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "engine/text.h"
#include "rosterfile/input_error.h"

namespace tarvela {

namespace {

using Json = nlohmann::json;

#ifdef _WIN32
constexpr int NewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
#else
constexpr int NewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
#endif

constexpr std::string_view ClassExpected =
    "ожидается маг, боец или вампир (или mage, fighter, vampire)";
constexpr std::string_view LevelExpected = "ожидается ВК (или вк, vk) или число от 1 до 7";

std::string HexCode(std::uint32_t cp) {
  char text[8];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

std::string TypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "логическое значение";
    case Json::value_t::string:
      return "строка " + Quote(value.get_ref<const std::string&>());
    case Json::value_t::array:
      return "массив";
    case Json::value_t::object:
      return "объект";
    case Json::value_t::binary:
      return "двоичные данные";
    default:
      return "число " + value.dump();
  }
}

// The error's place in the file, 1-based, from the byte where the parser
// stopped.
std::string Position(std::string_view text, std::size_t byte) {
  byte = std::min(byte, text.size());
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < byte; ++i) {
    if (text[i] == '\n') ++line, lineStart = i + 1;
  }
  // Columns count characters; continuation bytes of UTF-8 do not count.
  std::size_t column = 1;
  for (std::size_t i = lineStart; i + 1 < byte; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
  }
  return "строка " + std::to_string(line) + ", столбец " + std::to_string(column);
}

// Keeps the path to the value being parsed, so that a key written twice in
// one object, which the parser would otherwise settle by keeping the last,
// can be refused with its place.
class TDuplicateKeyFinder {
 public:
  bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        frames_.push_back({false, 0, {}, {}});
        break;
      case Json::parse_event_t::array_start:
        frames_.push_back({true, 0, {}, {}});
        break;
      case Json::parse_event_t::key: {
        TFrame& frame = frames_.back();
        frame.Key = parsed.get<std::string>();
        if (!frame.Keys.insert(frame.Key).second && Duplicate.empty()) Duplicate = Path();
        break;
      }
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        frames_.pop_back();
        ElementDone();
        break;
      case Json::parse_event_t::value:
        ElementDone();
        break;
    }
    return true;
  }

  // The path of the first key found twice, e.g. "attackers[1].name".
  std::string Duplicate;

 private:
  struct TFrame {
    bool Array;
    std::size_t Index;
    std::string Key;
    std::set<std::string> Keys;
  };

  void ElementDone() {
    if (!frames_.empty() && frames_.back().Array) ++frames_.back().Index;
  }

  std::string Path() const {
    std::string path;
    for (const TFrame& frame : frames_) {
      if (frame.Array) {
        path += "[" + std::to_string(frame.Index) + "]";
      } else {
        if (!path.empty()) path += '.';
        path += frame.Key;
      }
    }
    return path;
  }

  std::vector<TFrame> frames_;
};

// A roster file is UTF-8. One saved by an older editor on a Russian
// Windows is in Windows-1251, and Notepad's "Unicode" is UTF-16: the
// refusal names the first byte that is not UTF-8, what it reads as in
// Windows-1251 when that is a letter, and how to save the file again.
// Guessing the encoding instead would read some files wrongly without a
// word, and the same file would play differently on different machines.
void CheckUtf8(std::string_view text) {
  const std::size_t offset = Utf8ValidPrefix(text);
  if (offset == text.size()) return;
  const auto byte = static_cast<unsigned char>(text[offset]);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(byte));
  std::string what = "не в кодировке UTF-8: байт " + std::string(hex) + " на смещении " +
                     std::to_string(offset) + " (" + Position(text, offset + 1);
  const bool utf16 = text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') ||
                                          (text[0] == '\xFE' && text[1] == '\xFF'));
  // Windows-1251's Cyrillic letters: А to я from 0xC0 on, Ё and ё apart.
  std::uint32_t letter = 0;
  if (utf16) {
    what += "; файл начинается меткой UTF-16";
  } else if (byte >= 0xC0) {
    letter = 0x410 + (byte - 0xC0);
  } else if (byte == 0xA8 || byte == 0xB8) {
    letter = byte == 0xA8 ? 0x401 : 0x451;
  }
  if (letter != 0) {
    const char utf8[] = {static_cast<char>(0xC0 | letter >> 6),
                         static_cast<char>(0x80 | (letter & 0x3F)), '\0'};
    what += std::string("; в Windows-1251 это «") + utf8 + "»";
  }
  throw TInputError(what +
                    "); сохраните файл в кодировке UTF-8, например в Блокноте: «Сохранить как», "
                    "кодировка UTF-8");
}

Json ParseJson(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    throw TInputError("файл пуст; ожидается объект JSON со списками attackers и defenders");
  }
  CheckUtf8(text);
  TDuplicateKeyFinder finder;
  Json document;
  try {
    document = Json::parse(text.begin(), text.end(), std::ref(finder));
  } catch (const Json::parse_error& error) {
    // The parser's message ends with the text it stopped at.
    const std::string_view what = error.what();
    const auto lastRead = what.find("last read: '");
    std::string near;
    if (lastRead != std::string_view::npos) {
      std::string_view token = what.substr(lastRead + 12);
      token = token.substr(0, token.rfind('\''));
      if (!token.empty()) near = ", у " + Quote(token, 30);
    }
    throw TInputError("не JSON: ошибка разбора, " + Position(text, error.byte) + near);
  } catch (const Json::out_of_range& error) {
    // A number past what a double holds, such as 1e999; the parser's
    // message ends with the number in quotes.
    const std::string_view what = error.what();
    const auto open = what.find('\'');
    const auto close = what.rfind('\'');
    std::string number;
    if (open != std::string_view::npos && close > open) {
      number = " " + Quote(what.substr(open + 1, close - open - 1), 30);
    }
    throw TInputError("не JSON: число" + number +
                      " слишком велико; ожидается объект JSON со списками attackers и defenders");
  }
  if (!finder.Duplicate.empty()) {
    throw TInputError(finder.Duplicate + ": ключ повторяется; каждый ключ пишется один раз");
  }
  return document;
}

TFighter FighterFromJson(const Json& entry, const std::string& path) {
  if (!entry.is_object()) {
    throw TInputError(path + ": ожидается объект с ключами name, class, level, а дано " +
                      TypeName(entry));
  }
  for (const auto& [key, value] : entry.items()) {
    if (key != "name" && key != "class" && key != "level") {
      throw TInputError(path + ": неизвестный ключ " + Quote(key) +
                        "; допустимы name, class, level");
    }
  }
  for (const char* key : {"name", "class", "level"}) {
    if (!entry.contains(key)) throw TInputError(path + ": нет ключа «" + key + "»");
  }
  const Json& name = entry["name"];
  const Json& cls = entry["class"];
  const Json& level = entry["level"];
  try {
    if (!name.is_string()) throw TInputError("ожидается строка, а дано " + TypeName(name));
    CheckFighterName(name.get_ref<const std::string&>());
  } catch (const TInputError& error) {
    throw TInputError(path + ".name: " + error.what());
  }
  std::int32_t classIndex = 0;
  try {
    if (!cls.is_string()) {
      throw TInputError("ожидается строка, а дано " + TypeName(cls) +
                        "; класс: маг, боец или вампир");
    }
    classIndex = ParseClass(cls.get_ref<const std::string&>());
  } catch (const TInputError& error) {
    throw TInputError(path + ".class: " + error.what());
  }
  std::int32_t levelIndex = 0;
  try {
    if (level.is_string()) {
      levelIndex = ParseLevel(level.get_ref<const std::string&>());
    } else if (level.is_number_unsigned() && level.get<std::uint64_t>() >= 1 &&
               level.get<std::uint64_t>() <= 7) {
      levelIndex = static_cast<std::int32_t>(level.get<std::uint64_t>());
    } else {
      throw TInputError("неизвестный уровень: " + TypeName(level) + "; " +
                        std::string(LevelExpected));
    }
  } catch (const TInputError& error) {
    throw TInputError(path + ".level: " + error.what());
  }
  return TFighter(name.get<std::string>(), classIndex, levelIndex);
}

std::vector<TFighter> SideFromJson(const Json& list, const std::string& key) {
  if (!list.is_array()) {
    throw TInputError(key + ": ожидается массив бойцов, а дано " + TypeName(list));
  }
  if (list.size() > static_cast<std::size_t>(MaxFighters)) {
    throw TInputError(key + ": слишком много бойцов: " + std::to_string(list.size()) +
                      "; на стороне не больше " + std::to_string(MaxFighters));
  }
  std::vector<TFighter> side;
  side.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    side.push_back(FighterFromJson(list[i], key + "[" + std::to_string(i) + "]"));
  }
  return side;
}
// What went wrong with a file, in a few words, from the system's error code.
std::string Reason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "нет прав на запись";
    case ENOENT:
    case ENOTDIR:
      return "папка не найдена";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return "нет места на диске";
    case EISDIR:
      return "это папка";
    default:
      return "ошибка записи (код " + std::to_string(error) + ")";
  }
}

[[noreturn]] void RefuseSave(const std::string& path, int error) {
  throw TSaveError("файл " + QuoteWhole(path) + " не сохранён: " + Reason(error) +
                   "; прежнее содержимое файла не изменено");
}

// The file a UTF-8 path names. Paths are UTF-8 throughout the program; on
// Windows the file system's names are UTF-16, and a narrow name would be
// read in the ANSI code page, which has no room for most of Unicode.
std::filesystem::path FileSystemPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A name for the new file beside the target, not yet taken when it is
// opened with O_EXCL.
std::filesystem::path TemporaryName(const std::string& path, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  return FileSystemPath(path + ".tmp-" + std::to_string(::getpid()) + "-" +
                        std::to_string(counter++) + "-" + std::to_string(attempt));
}

int OpenNewFile(const std::filesystem::path& path) {
#ifdef _WIN32
  return ::_wopen(path.c_str(), NewFileFlags, _S_IREAD | _S_IWRITE);
#else
  return ::open(path.c_str(), NewFileFlags, 0666);
#endif
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const auto written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool FlushToDisk(int fd) {
#ifdef _WIN32
  return ::_commit(fd) == 0;
#else
  return ::fsync(fd) == 0;
#endif
}

// After the rename, the folder's entry is flushed too, so the new file is
// the one found after a power cut. A folder that cannot be flushed (some
// file systems refuse) leaves the file saved all the same.
void FlushFolder(const std::string& path) {
#ifndef _WIN32
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#else
  (void)path;
#endif
}

}  // namespace

std::int32_t ParseClass(std::string_view text) {
  for (std::int32_t i = 0; i < ClassCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (text == ClassNames[index] || text == EnglishClassNames[index]) return i;
  }
  throw TInputError("неизвестный класс " + Quote(text) + "; " + std::string(ClassExpected));
}

std::int32_t ParseLevel(std::string_view text) {
  if (text == "вк" || text == "vk") return 0;
  for (std::int32_t level = 0; level < LevelCount; ++level) {
    if (text == LevelNames[static_cast<std::size_t>(level)]) return level;
  }
  throw TInputError("неизвестный уровень " + Quote(text) + "; " + std::string(LevelExpected));
}

void CheckFighterName(std::string_view name) {
  switch (CheckName(name)) {
    case TNameProblem::None:
      return;
    case TNameProblem::InvalidUtf8:
      throw TInputError("имя " + Quote(name) + " не в кодировке UTF-8");
    case TNameProblem::TooLong:
      throw TInputError("имя " + Quote(name, 20) + " длиннее " + std::to_string(MaxNameLength) +
                        " символов (в нём " + std::to_string(Utf8Length(name).value_or(0)) + ")");
    case TNameProblem::ControlChar:
      throw TInputError("в имени " + Quote(name) + " управляющий символ " +
                        HexCode(FirstControlChar(name).value_or(0)) + "; в имени они недопустимы");
  }
}

TFighter ParseFighterText(std::string_view text) {
  const auto levelColon = text.rfind(':');
  const auto classColon = levelColon == std::string_view::npos || levelColon == 0
                              ? std::string_view::npos
                              : text.rfind(':', levelColon - 1);
  if (classColon == std::string_view::npos) {
    throw TInputError(Quote(text) + " — ожидается ИМЯ:КЛАСС:УРОВЕНЬ, например Альфа:маг:ВК");
  }
  const std::string_view name = text.substr(0, classColon);
  const std::string_view cls = text.substr(classColon + 1, levelColon - classColon - 1);
  const std::string_view level = text.substr(levelColon + 1);
  try {
    CheckFighterName(name);
    const std::int32_t classIndex = ParseClass(cls);
    const std::int32_t levelIndex = ParseLevel(level);
    return TFighter(std::string(name), classIndex, levelIndex);
  } catch (const TInputError& error) {
    throw TInputError(Quote(text, 40) + " — " + error.what());
  }
}

TRosters ParseRosterJson(std::string_view text) {
  const Json document = ParseJson(text);
  if (!document.is_object()) {
    throw TInputError("ожидается объект JSON со списками attackers и defenders, а дано " +
                      TypeName(document));
  }
  for (const auto& [key, value] : document.items()) {
    if (key != "attackers" && key != "defenders") {
      throw TInputError("неизвестный ключ " + Quote(key) + "; допустимы attackers и defenders");
    }
  }
  TRosters rosters;
  if (document.contains("attackers"))
    rosters.Attackers = SideFromJson(document["attackers"], "attackers");
  if (document.contains("defenders"))
    rosters.Defenders = SideFromJson(document["defenders"], "defenders");
  return rosters;
}

TRosters ReadRosterFile(const std::string& path) {
  const std::string where = "файл " + QuoteWhole(path) + ": ";
  const std::string expected = "; ожидается файл JSON с командами";
  const std::filesystem::path filePath = FileSystemPath(path);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(filePath, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    throw TInputError(where + "не найден" + expected);
  }
  if (error) throw TInputError(where + "недоступен" + expected);
  if (std::filesystem::is_directory(status)) throw TInputError(where + "это папка" + expected);
  const std::string tooLarge =
      where + "больше " + std::to_string(MaxRosterFileBytes >> 20) + " МиБ" + expected;
  if (std::filesystem::is_regular_file(status) &&
      std::filesystem::file_size(filePath, error) > MaxRosterFileBytes && !error) {
    throw TInputError(tooLarge);
  }
  std::ifstream file(filePath, std::ios::binary);
  if (!file) throw TInputError(where + "не открывается для чтения" + expected);

  // Read at most one byte past the limit: enough to know the file is too
  // large, whatever stat said about its size (pipes and devices have none).
  std::string text;
  std::array<char, 65536> chunk;
  while (text.size() <= MaxRosterFileBytes &&
         file.read(chunk.data(), static_cast<std::streamsize>(chunk.size())).gcount() > 0) {
    text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
  }
  if (file.bad()) throw TInputError(where + "ошибка чтения" + expected);
  if (text.size() > MaxRosterFileBytes) throw TInputError(tooLarge);
  try {
    return ParseRosterJson(text);
  } catch (const TInputError& error) {
    throw TInputError(where + error.what());
  }
}

std::string FormatRosterJson(const TRosters& rosters) {
  std::string text = "{\n";
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    const std::vector<TFighter>& fighters = rosters.Side(side);
    text += side == SideAttackers ? "  \"attackers\": [" : "  \"defenders\": [";
    for (std::size_t i = 0; i < fighters.size(); ++i) {
      const TFighter& fighter = fighters[i];
      const Json level = fighter.Level == 0 ? Json(LevelNames[0]) : Json(fighter.Level);
      text += i == 0 ? "\n" : ",\n";
      text += "    {\"name\": " + Json(fighter.Name).dump() + ", \"class\": " +
              Json(ClassNames[static_cast<std::size_t>(fighter.ClassIndex)]).dump() +
              ", \"level\": " + level.dump() + "}";
    }
    text += fighters.empty() ? "]" : "\n  ]";
    text += side == SideAttackers ? ",\n" : "\n";
  }
  text += "}\n";
  return text;
}

void WriteFileAtomically(const std::string& path, std::string_view text) {
  std::filesystem::path temporary;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    temporary = TemporaryName(path, attempt);
    fd = OpenNewFile(temporary);
    if (fd < 0 && (errno != EEXIST || attempt == 100)) RefuseSave(path, errno);
  }
  int error = 0;
  if (!WriteAll(fd, text) || !FlushToDisk(fd)) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    std::error_code renameError;
    std::filesystem::rename(temporary, FileSystemPath(path), renameError);
    if (!renameError) {
      FlushFolder(path);
      return;
    }
    error = renameError.value();
  }
  std::error_code removeError;
  std::filesystem::remove(temporary, removeError);
  RefuseSave(path, error);
}

void WriteRosterFile(const std::string& path, const TRosters& rosters) {
  WriteFileAtomically(path, FormatRosterJson(rosters));
}

}  // namespace tarvela
