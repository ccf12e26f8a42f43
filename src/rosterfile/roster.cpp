#include "roster.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/text.h"
#include "input/fighter_text.h"
#include "input/input_error.h"
#include "rosterfile/files.h"

namespace tarvela {

namespace {

using Json = nlohmann::json;

// A value where a fighter's name, class or level goes, kept as the parser
// gave it until the whole fighter has been read.
struct TScalar {
  enum class EKind { Missing, Null, Boolean, String, Number };
  EKind Kind = EKind::Missing;
  // The string, or the number as JSON writes it.
  std::string Text;
  // Set for a whole number 0 or more.
  std::optional<std::uint64_t> Unsigned;
};

std::string TypeName(const TScalar& value) {
  switch (value.Kind) {
    case TScalar::EKind::Null:
      return "null";
    case TScalar::EKind::Boolean:
      return "логическое значение";
    case TScalar::EKind::String:
      return "строка " + Quote(value.Text);
    default:
      return "число " + value.Text;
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

constexpr std::string_view RosterExpected =
    "ожидается объект JSON со списками attackers и defenders";
constexpr std::array<std::string_view, 2> SideKeys{"attackers", "defenders"};
constexpr std::array<std::string_view, 3> FighterKeys{"name", "class", "level"};

template <std::size_t N>
std::optional<std::size_t> IndexOf(const std::array<std::string_view, N>& keys,
                                   std::string_view key) {
  for (std::size_t i = 0; i < N; ++i) {
    if (keys[i] == key) return i;
  }
  return std::nullopt;
}

TFighter MakeFighter(const std::array<TScalar, 3>& fields, const std::string& path) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].Kind == TScalar::EKind::Missing) {
      throw TInputError(path + ": нет ключа «" + std::string(FighterKeys[i]) + "»");
    }
  }
  const TScalar& name = fields[0];
  const TScalar& cls = fields[1];
  const TScalar& level = fields[2];
  try {
    if (name.Kind != TScalar::EKind::String) {
      throw TInputError("ожидается строка, а дано " + TypeName(name));
    }
    CheckFighterName(name.Text);
  } catch (const TInputError& error) {
    throw TInputError(path + ".name: " + error.what());
  }
  std::int32_t classIndex = 0;
  try {
    if (cls.Kind != TScalar::EKind::String) {
      throw TInputError("ожидается строка, а дано " + TypeName(cls) + "; класс: " + ClassChoices());
    }
    classIndex = ParseClass(cls.Text);
  } catch (const TInputError& error) {
    throw TInputError(path + ".class: " + error.what());
  }
  std::int32_t levelIndex = 0;
  try {
    if (level.Kind == TScalar::EKind::String) {
      levelIndex = ParseLevel(level.Text);
    } else if (level.Unsigned && *level.Unsigned >= 1 &&
               *level.Unsigned < static_cast<std::uint64_t>(LevelCount)) {
      levelIndex = static_cast<std::int32_t>(*level.Unsigned);
    } else {
      throw TInputError("неизвестный уровень: " + TypeName(level) + "; " + LevelExpected());
    }
  } catch (const TInputError& error) {
    throw TInputError(path + ".level: " + error.what());
  }
  return TFighter(name.Text, classIndex, levelIndex);
}

// How a file is saved again in UTF-8, with what the platform has at hand.
#ifdef _WIN32
std::string SaveAsUtf8(bool /*utf16*/) {
  return "например в Блокноте: «Сохранить как», кодировка UTF-8";
}
#else
std::string SaveAsUtf8(bool utf16) {
  return std::string(
             "например в текстовом редакторе («Сохранить как», кодировка UTF-8) или "
             "командой iconv -f ") +
         (utf16 ? "UTF-16" : "WINDOWS-1251") + " -t UTF-8";
}
#endif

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
  throw TInputError(what + "); сохраните файл в кодировке UTF-8, " + SaveAsUtf8(utf16));
}

// Reads a roster file's JSON as the parser goes through it, without
// building the document: each fighter is made as its object closes, and
// the first fault ends the reading then and there (a side past MaxFighters,
// a key not of the format or written twice, a value of the wrong kind), so
// that no file up to the size limit costs more than one pass over it, and
// nesting never goes deeper than the format's three levels: the file's
// object, a side's list, a fighter's object.
class TRosterReader {
 public:
  using TNumberInteger = Json::number_integer_t;
  using TNumberUnsigned = Json::number_unsigned_t;
  using TNumberFloat = Json::number_float_t;
  using TString = Json::string_t;
  using TBinary = Json::binary_t;

  explicit TRosterReader(std::string_view text) : text_(text) {}

  TRosters Rosters;

  bool null() { return Scalar({TScalar::EKind::Null, {}, {}}); }
  bool boolean(bool value) {
    return Scalar({TScalar::EKind::Boolean, value ? "true" : "false", {}});
  }
  bool number_integer(TNumberInteger value) {
    // The parser gives 0 and up as unsigned: a signed 0 was written -0.
    return Scalar({TScalar::EKind::Number, value == 0 ? "-0" : std::to_string(value), {}});
  }
  bool number_unsigned(TNumberUnsigned value) {
    return Scalar({TScalar::EKind::Number, std::to_string(value), value});
  }
  bool number_float(TNumberFloat value, const TString& /*text*/) {
    return Scalar({TScalar::EKind::Number, Json(value).dump(), {}});
  }
  bool string(TString& value) { return Scalar({TScalar::EKind::String, std::move(value), {}}); }
  bool binary(TBinary& /*value*/) { return Scalar({TScalar::EKind::Null, {}, {}}); }

  bool start_object(std::size_t /*elements*/) {
    switch (depth_) {
      case 0:
        break;
      case 1:
        Refuse(SideKey() + ": ожидается массив бойцов, а дано объект");
      case 2:
        StartFighter();
        break;
      default:
        WrongFieldKind("объект");
    }
    ++depth_;
    return true;
  }

  bool key(TString& key) {
    if (depth_ == 1) {
      const auto side = IndexOf(SideKeys, key);
      if (!side) {
        Refuse("неизвестный ключ " + Quote(key) + "; допустимы attackers и defenders");
      }
      side_ = *side;
      if (sideSeen_[side_]) Refuse(SideKey() + ": ключ повторяется; каждый ключ пишется один раз");
      sideSeen_[side_] = true;
      return true;
    }
    const auto field = IndexOf(FighterKeys, key);
    if (!field) {
      Refuse(FighterPath() + ": неизвестный ключ " + Quote(key) + "; допустимы name, class, level");
    }
    field_ = *field;
    if (fields_[field_].Kind != TScalar::EKind::Missing) {
      Refuse(FighterPath() + "." + key + ": ключ повторяется; каждый ключ пишется один раз");
    }
    return true;
  }

  bool end_object() {
    --depth_;
    if (depth_ == 2) {
      Side().push_back(MakeFighter(fields_, FighterPath()));
    }
    return true;
  }

  bool start_array(std::size_t /*elements*/) {
    switch (depth_) {
      case 0:
        Refuse(std::string(RosterExpected) + ", а дано массив");
      case 1:
        break;
      case 2:
        StartFighter();
        Refuse(FighterPath() + ": ожидается объект с ключами name, class, level, а дано массив");
      default:
        WrongFieldKind("массив");
    }
    ++depth_;
    return true;
  }

  bool end_array() {
    --depth_;
    return true;
  }

  bool parse_error(std::size_t byte, const std::string& /*lastToken*/,
                   const nlohmann::detail::exception& error) {
    const std::string_view what = error.what();
    if (dynamic_cast<const Json::out_of_range*>(&error) != nullptr) {
      // A number past what a double holds, such as 1e999; the parser's
      // message ends with the number in quotes.
      const auto open = what.find('\'');
      const auto close = what.rfind('\'');
      std::string number;
      if (open != std::string_view::npos && close > open) {
        number = " " + Quote(what.substr(open + 1, close - open - 1), 30);
      }
      Refuse("не JSON: число" + number + " слишком велико; " + std::string(RosterExpected));
    }
    // The parser's message ends with the text it stopped at.
    const auto lastRead = what.find("last read: '");
    std::string near;
    if (lastRead != std::string_view::npos) {
      std::string_view token = what.substr(lastRead + 12);
      token = token.substr(0, token.rfind('\''));
      if (!token.empty()) near = ", у " + Quote(WholeLastCharacter(token, byte), 30);
    }
    Refuse("не JSON: ошибка разбора, " + Position(text_, byte) + near);
  }

 private:
  [[noreturn]] static void Refuse(const std::string& message) { throw TInputError(message); }

  // The parser stops at the first byte it cannot take, which may be the
  // first of a letter's two or more («Г» is 0xD0 0x93): the token it read
  // up to `byte` gets the rest of that letter from the text, already known
  // to be UTF-8, so that the message shows the letter and not a lone byte.
  std::string WholeLastCharacter(std::string_view token, std::size_t byte) const {
    std::string whole(token);
    if (whole.empty() || static_cast<unsigned char>(whole.back()) < 0x80) return whole;
    for (std::size_t i = byte; i < text_.size(); ++i) {
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) break;
      whole += text_[i];
    }
    return whole;
  }

  std::string SideKey() const { return std::string(SideKeys[side_]); }
  std::vector<TFighter>& Side() { return side_ == 0 ? Rosters.Attackers : Rosters.Defenders; }
  std::string FighterPath() const { return SideKey() + "[" + std::to_string(index_) + "]"; }

  // A new element of a side's list, which should be a fighter's object.
  void StartFighter() {
    index_ = Side().size();
    if (index_ >= static_cast<std::size_t>(MaxFighters)) {
      // Refused at the first fighter too many, whatever follows it.
      Refuse(SideKey() + ": слишком много бойцов: " + std::to_string(MaxFighters + 1) +
             " и более; на стороне не больше " + std::to_string(MaxFighters));
    }
    fields_ = {};
  }

  // A list or an object where a fighter's name, class or level goes.
  [[noreturn]] void WrongFieldKind(const std::string& kind) const {
    const std::string path = FighterPath() + "." + std::string(FighterKeys[field_]) + ": ";
    switch (field_) {
      case 0:
        Refuse(path + "ожидается строка, а дано " + kind);
      case 1:
        Refuse(path + "ожидается строка, а дано " + kind + "; класс: " + ClassChoices());
      default:
        Refuse(path + "неизвестный уровень: " + kind + "; " + LevelExpected());
    }
  }

  bool Scalar(TScalar value) {
    switch (depth_) {
      case 0:
        Refuse(std::string(RosterExpected) + ", а дано " + TypeName(value));
      case 1:
        Refuse(SideKey() + ": ожидается массив бойцов, а дано " + TypeName(value));
      case 2:
        StartFighter();
        Refuse(FighterPath() + ": ожидается объект с ключами name, class, level, а дано " +
               TypeName(value));
      default:
        fields_[field_] = std::move(value);
        return true;
    }
  }

  std::string_view text_;
  // 0 outside the file's object, 1 in it, 2 in a side's list, 3 in a
  // fighter's object.
  int depth_ = 0;
  std::size_t side_ = 0;
  std::array<bool, 2> sideSeen_{};
  // The fighter being read: its place in the side and its fields so far.
  std::size_t index_ = 0;
  std::size_t field_ = 0;
  std::array<TScalar, 3> fields_;
};

}  // namespace

TRosters ParseRosterJson(std::string_view text) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    throw TInputError("файл пуст; " + std::string(RosterExpected));
  }
  CheckUtf8(text);
  // The parser would take a NUL byte for the end of the text and leave
  // whatever follows it unread.
  const auto nul = text.find('\0');
  if (nul != std::string_view::npos) {
    throw TInputError("не JSON: нулевой байт, " + Position(text, nul + 1) + "; " +
                      std::string(RosterExpected));
  }
  TRosterReader reader(text);
  Json::sax_parse(text.begin(), text.end(), &reader);
  return std::move(reader.Rosters);
}

std::string ReadFaultText(EReadFault fault, std::size_t limit) {
  switch (fault) {
    case EReadFault::None:
      break;
    case EReadFault::NotFound:
      return "не найден";
    case EReadFault::Inaccessible:
      return "недоступен";
    case EReadFault::Folder:
      return "это папка";
    case EReadFault::Fifo:
      return "это канал (FIFO), а не файл";
    case EReadFault::Socket:
      return "это сокет, а не файл";
    case EReadFault::Device:
      return "это устройство, а не файл";
    case EReadFault::NotRegular:
      return "это не обычный файл";
    case EReadFault::TooLarge:
      return limit >= (1u << 20) ? "больше " + std::to_string(limit >> 20) + " МиБ"
                                 : "больше " + std::to_string(limit >> 10) + " КиБ";
    case EReadFault::CannotOpen:
      return "не открывается для чтения";
    case EReadFault::ReadError:
      return "ошибка чтения";
  }
  return {};
}

namespace {

TRosters ParseRosterText(const TFileBytes& file, const std::string& where) {
  if (file.Fault != EReadFault::None) {
    throw TInputError(where + ReadFaultText(file.Fault) + "; ожидается файл JSON с командами");
  }
  try {
    return ParseRosterJson(file.Bytes);
  } catch (const TInputError& error) {
    throw TInputError(where + error.what());
  }
}

}  // namespace

TRosters ReadRosterFile(const std::string& path, EFileKinds kinds) {
  return ParseRosterText(ReadWholeFile(path, kinds == EFileKinds::RegularOnly, MaxRosterFileBytes),
                         "файл " + QuoteWhole(path) + ": ");
}

TRosters ReadRosterStream(std::istream& in, const std::string& where) {
  const auto readSome = [&in](char* buffer, std::size_t size) -> std::ptrdiff_t {
    in.read(buffer, static_cast<std::streamsize>(size));
    return in.bad() ? -1 : in.gcount();
  };
  return ParseRosterText(ReadUpTo(MaxRosterFileBytes, readSome), where);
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

void WriteRosterFile(const std::string& path, const TRosters& rosters) {
  WriteFileAtomically(path, FormatRosterJson(rosters));
}

}  // namespace tarvela
