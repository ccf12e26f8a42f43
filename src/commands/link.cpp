#include "commands/link.h"

#include <array>
#include <cstdio>

#include "commands/shell_quote.h"
#include "engine/text.h"
#include "input/fighter_text.h"
#include "input/input_error.h"
#include "input/key_text.h"
#include "seal/sealed_seed.h"

namespace tarvela {

namespace {

// The version of the link's form that ends with its check.
constexpr std::string_view CheckedForm = "2";
constexpr std::size_t CheckDigits = 8;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string CheckText(std::uint32_t crc) {
  char text[CheckDigits + 1];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// What a forum leaves of the '&' between two pieces when it writes the
// link into its page as HTML: "&amp;", its ';' percent-encoded by a
// program that tidies addresses, or the character's number; written twice
// over, "&amp;amp;". No piece of a link starts with any of them, since '&'
// and ';' in a value are always %26 and %3B.
std::string_view WithoutAmpersandEntities(std::string_view piece) {
  static constexpr std::array<std::string_view, 4> Entities{"amp;", "amp%3b", "#38;", "#x26;"};
  for (bool found = true; found;) {
    found = false;
    for (const std::string_view entity : Entities) {
      if (piece.size() >= entity.size() &&
          EqualsIgnoringCase(piece.substr(0, entity.size()), entity)) {
        piece.remove_prefix(entity.size());
        found = true;
      }
    }
  }
  return piece;
}

// The marks a text glues after a link it quotes or ends a sentence with,
// which a browser or an auto-linker takes into the address: none of them
// can end a link's last value, which is a check, a key or a level.
bool GluedAfterLink(std::uint32_t c) {
  // With the no-break space, », ’, “, ” and ….
  static constexpr std::u32string_view Marks = U".,;!?)]}>\"' \u00A0\u00BB\u2019\u201C\u201D\u2026";
  return Marks.find(static_cast<char32_t>(c)) != std::u32string_view::npos;
}

std::string WithoutGluedMarks(std::string text) {
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t i = start;
    const auto c = DecodeUtf8(text, i);
    if (!c || i != text.size() || !GluedAfterLink(*c)) break;
    text.erase(start);
  }
  return text;
}

// One piece between '&': its name before the first '=', its value after it
// as decoded bytes; a piece with no '=' is all name, marked bare.
struct TPiece {
  std::string_view Raw;
  std::string_view Name;
  std::string Value;
  bool Bare = false;
};

std::vector<TPiece> Pieces(std::string_view fragment) {
  std::vector<TPiece> pieces;
  for (std::size_t start = 0; start <= fragment.size();) {
    std::size_t end = fragment.find('&', start);
    if (end == std::string_view::npos) end = fragment.size();
    const std::string_view raw = WithoutAmpersandEntities(fragment.substr(start, end - start));
    start = end + 1;
    if (raw.empty()) continue;
    TPiece piece;
    piece.Raw = raw;
    const std::size_t equals = raw.find('=');
    if (equals == std::string_view::npos) {
      piece.Name = raw;
      piece.Bare = true;
    } else {
      piece.Name = raw.substr(0, equals);
      piece.Value = PercentDecoded(raw.substr(equals + 1));
    }
    pieces.push_back(std::move(piece));
  }
  if (!pieces.empty() && !pieces.back().Bare) {
    pieces.back().Value = WithoutGluedMarks(std::move(pieces.back().Value));
  }
  return pieces;
}

// The pieces as the link's writer writes them, which the check is made
// of: whatever way the browser or a forum escaped a value, its bytes count.
std::string CheckedText(const std::vector<TPiece>& pieces, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += '&';
    text += pieces[i].Name;
    if (!pieces[i].Bare) {
      text += '=';
      text += PercentEncoded(pieces[i].Value);
    }
  }
  return text;
}

enum class ECheck { Absent, Good, Cut, Changed };

ECheck Checked(const std::vector<TPiece>& pieces) {
  const bool marked =
      !pieces.empty() && pieces.front().Name == "v" && pieces.front().Value == CheckedForm;
  if (pieces.empty() || pieces.back().Name != "k" || pieces.back().Bare) {
    return marked ? ECheck::Cut : ECheck::Absent;
  }
  const std::string& check = pieces.back().Value;
  bool hex = true;
  for (const char c : check) hex = hex && HexDigit(c) >= 0;
  if (hex && check.size() < CheckDigits) return ECheck::Cut;
  const std::string wanted = CheckText(Crc32(CheckedText(pieces, pieces.size() - 1)));
  return EqualsIgnoringCase(check, wanted) ? ECheck::Good : ECheck::Changed;
}

// "1 атакующий", "3 атакующих", "21 защищающийся": the word after a
// number, as Russian declines it.
std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
  const bool single = count % 10 == 1 && count % 100 != 11;
  return std::to_string(count) + " " + std::string(single ? one : many);
}

struct TSideWords {
  std::string_view One;   // атакующий
  std::string_view Many;  // атакующих
};
constexpr TSideWords AttackerWords{"атакующий", "атакующих"};
constexpr TSideWords DefenderWords{"защищающийся", "защищающихся"};

// The fighter of a link's value, read as the window's fields read a class
// and a level; throws TInputError with what is wrong, in the words the
// command line's -a uses.
TFighter ReadLinkFighter(std::string_view text) {
  const auto parts = SplitFighterText(text);
  if (!parts) throw TInputError(std::string(FighterTextExpected));
  CheckFighterName(parts->Name);
  const auto classIndex = ReadClassText(parts->Class);
  // What the window's reader does not take, the command line's does not
  // either: its refusal says what is expected.
  if (!classIndex) ParseClass(parts->Class);
  const auto level = ReadLevelText(parts->Level);
  if (!level) ParseLevel(parts->Level);
  return TFighter(std::string(parts->Name), *classIndex, *level);
}

// The warning's lines of what was wrong: the first few, then how many more.
class TProblems {
 public:
  void Add(std::string text) {
    ++count_;
    if (count_ <= Shown) lines_.push_back(std::move(text));
  }
  bool Any() const { return count_ > 0; }
  std::string Text() const {
    std::string text;
    for (const std::string& line : lines_) text += "\n" + line;
    if (count_ > Shown) text += "\n…и ещё " + std::to_string(count_ - Shown) + ".";
    return text;
  }

 private:
  static constexpr std::size_t Shown = 5;
  std::vector<std::string> lines_;
  std::size_t count_ = 0;
};

// "… — не число; ожидается …" as the end of a sentence of the warning.
std::string Sentence(std::string text) {
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

// The part after '#' with the teams, then `tail`'s pieces, then the check.
std::string CheckedFragment(const TRosters& rosters,
                            const std::vector<std::pair<std::string_view, std::string>>& tail) {
  std::string fragment = "v=" + std::string(CheckedForm);
  const auto add = [&fragment](std::string_view name, std::string_view value) {
    fragment += '&';
    fragment += name;
    fragment += '=';
    fragment += PercentEncoded(value);
  };
  for (const TFighter& fighter : rosters.Attackers) add("a", FighterArgument(fighter));
  for (const TFighter& fighter : rosters.Defenders) add("d", FighterArgument(fighter));
  for (const auto& [name, value] : tail) add(name, value);
  add("k", CheckText(Crc32(fragment)));
  return fragment;
}

// A sealed battle's pieces of a link as they were read, before the seals
// are checked: those refused are said among the link's problems and left
// out here.
struct TSealedPieces {
  bool Any = false;
  std::vector<TSeal> Seals;
  std::vector<TSecret> Secrets;
  std::size_t SealCount = 0;
  std::size_t SecretCount = 0;
  std::optional<std::string> Words;
  std::optional<std::uint32_t> Number;
  bool NumberGiven = false;
};

// Reads a sealed battle's piece into `sealed`; false when the piece is
// none of a sealed battle's.
bool ReadSealedPiece(const TPiece& piece, TSealedPieces& sealed, TProblems& problems) {
  if (piece.Bare) return false;
  if (piece.Name == "seal" || piece.Name == "secret") {
    const bool seal = piece.Name == "seal";
    ++(seal ? sealed.SealCount : sealed.SecretCount);
    try {
      if (seal) {
        sealed.Seals.push_back(ParseSeal(piece.Value));
      } else {
        sealed.Secrets.push_back(ParseSecret(piece.Value));
      }
    } catch (const TInputError& error) {
      problems.Add(std::string(seal ? "Печать: " : "Секрет: ") + Sentence(error.what()));
    }
  } else if (piece.Name == "words") {
    if (sealed.Words) {
      problems.Add("Слова даны дважды, второй раз " + Quote(piece.Value, 40) +
                   "; прочитаны первые.");
    } else {
      sealed.Words = piece.Value;
    }
  } else if (piece.Name == "n") {
    if (sealed.NumberGiven) {
      problems.Add("Номер битвы под печатью дан дважды, второй раз " + Quote(piece.Value, 40) +
                   "; прочитан первый.");
    } else {
      sealed.NumberGiven = true;
      try {
        sealed.Number = ParseSealedNumber(piece.Value);
      } catch (const TInputError& error) {
        problems.Add("Номер битвы под печатью: " + Sentence(error.what()));
      }
    }
  } else {
    return false;
  }
  sealed.Any = true;
  return true;
}

// What a sealed battle's link lacks: each piece it cannot be checked
// without.
void AddMissingSealedPieces(const TSealedPieces& sealed, bool keyGiven, TProblems& problems) {
  if (sealed.SealCount == 0) {
    problems.Add("В ссылке нет печати (seal=…): без неё битву нельзя проверить.");
  } else if (sealed.SealCount > MaxSealers) {
    problems.Add("Печатей в ссылке " + std::to_string(sealed.SealCount) +
                 ", а у битвы их одна или две.");
  }
  if (sealed.SecretCount == 0 && sealed.SealCount > 0) {
    problems.Add(
        "В ссылке нет секрета (secret=…): печать ещё не раскрыта, и битву нельзя проверить.");
  }
  if (!sealed.Words) problems.Add("В ссылке нет слов (words=…), из которых вышла битва.");
  if (!sealed.NumberGiven) problems.Add("В ссылке нет номера битвы под печатью (n=…).");
  if (keyGiven) {
    problems.Add(
        "Ключ битвы (seed=…) в ссылке запечатанной битвы лишний: её ключ следует из печати, "
        "секрета, команд, слов и номера.");
  }
}

// The 64 digits of a secret with no blanks, as a link holds them.
std::string SecretDigits(const TSecret& secret) {
  std::string text = secret.Text();
  std::erase(text, ' ');
  return text;
}

}  // namespace

std::string PercentEncoded(std::string_view text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // A plain char may be negative, and its shifted value would then index outside Hex.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                       byte == '~' || byte == ':';
    if (plain) {
      out += c;
    } else {
      out += '%';
      // High half first: '+' is 0x2B, giving '2', then 'B'.
      out += Hex[byte >> 4];
      out += Hex[byte & 15];
    }
  }
  return out;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> Table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) crc = Table[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string LinkFragment(const TRosters& rosters, const std::optional<TBattleKey>& key) {
  if (!key) return CheckedFragment(rosters, {});
  return CheckedFragment(rosters, {{"seed", key->Text()}});
}

std::string BattleLink(std::string_view base, const TRosters& rosters, const TBattleKey& key) {
  return std::string(base) + "#" + LinkFragment(rosters, key);
}

std::string LinkFragment(const TSealedBattle& battle) {
  std::vector<std::pair<std::string_view, std::string>> tail;
  for (const TSeal& seal : battle.Seals) tail.emplace_back("seal", seal.Digits());
  for (const TSecret& secret : battle.Secrets) tail.emplace_back("secret", SecretDigits(secret));
  tail.emplace_back("words", battle.Words);
  tail.emplace_back("n", std::to_string(battle.Number));
  return CheckedFragment(battle.Rosters, tail);
}

std::string BattleLink(std::string_view base, const TSealedBattle& battle) {
  return std::string(base) + "#" + LinkFragment(battle);
}

TLinkReading ReadLink(std::string_view fragment) {
  if (fragment.starts_with('#')) fragment.remove_prefix(1);
  const std::vector<TPiece> pieces = Pieces(fragment);
  const ECheck check = Checked(pieces);

  TLinkReading reading;
  TProblems problems;
  std::size_t first = 0;
  std::size_t end = pieces.size();
  if (!pieces.empty() && pieces.front().Name == "v" && pieces.front().Value == CheckedForm) ++first;
  if (check != ECheck::Absent && check != ECheck::Cut) --end;

  std::size_t counts[2] = {0, 0};
  TSealedPieces sealed;
  bool keyGiven = false;
  for (std::size_t i = first; i < end; ++i) {
    const TPiece& piece = pieces[i];
    const bool attacker = piece.Name == "a";
    if (!piece.Bare && (attacker || piece.Name == "d")) {
      std::vector<TFighter>& side = attacker ? reading.Attackers : reading.Defenders;
      const std::size_t number = ++counts[attacker ? 0 : 1];
      // Past a side's capacity only the count goes on.
      if (number > static_cast<std::size_t>(MaxFighters)) continue;
      try {
        side.push_back(ReadLinkFighter(piece.Value));
      } catch (const TInputError& error) {
        const TSideWords& words = attacker ? AttackerWords : DefenderWords;
        problems.Add(std::to_string(number) + "-й " + std::string(words.One) + ", " +
                     Quote(piece.Value, 40) + ": " + Sentence(error.what()));
      }
    } else if (ReadSealedPiece(piece, sealed, problems)) {
    } else if (!piece.Bare && piece.Name == "seed") {
      keyGiven = true;
      if (reading.Key) {
        problems.Add("Ключ битвы дан дважды, второй раз " + Quote(piece.Value, 40) +
                     "; прочитан первый.");
        continue;
      }
      try {
        reading.Key = ParseBattleKey(piece.Value);
      } catch (const TInputError& error) {
        problems.Add("Ключ битвы: " + Sentence(error.what()));
      }
    } else {
      problems.Add("Часть " + Quote(piece.Raw, 40) +
                   " — не из ссылки на битву: в ней бывают только a=… (атакующий), "
                   "d=… (защищающийся) и seed=… (ключ битвы), а у запечатанной битвы вместо "
                   "ключа seal=… (печать), secret=… (секрет), words=… (слова) и n=… (номер).");
    }
  }
  for (const bool attacker : {true, false}) {
    const std::size_t count = counts[attacker ? 0 : 1];
    if (count <= static_cast<std::size_t>(MaxFighters)) continue;
    const TSideWords& words = attacker ? AttackerWords : DefenderWords;
    problems.Add("В ссылке " + Counted(count, words.One, words.Many) +
                 ", а в команде помещается не больше " + std::to_string(MaxFighters) +
                 "; открыты первые " + std::to_string(MaxFighters) + ".");
  }

  const bool intact = check == ECheck::Good || check == ECheck::Absent;
  if (sealed.Any) {
    // A sealed battle's key is the seed its secrets reveal, or none. What
    // a cut link lacks, the cut explains.
    reading.Key.reset();
    if (check != ECheck::Cut) AddMissingSealedPieces(sealed, keyGiven, problems);
    if (!problems.Any() && check != ECheck::Cut) {
      TSealedBattle battle{sealed.Seals,
                           sealed.Secrets,
                           {reading.Attackers, reading.Defenders},
                           *sealed.Words,
                           *sealed.Number};
      try {
        const std::uint32_t seed = RevealedSeed(battle);
        if (intact) {
          reading.Key = TBattleKey{seed, 0};
          reading.Sealed = std::move(battle);
          return reading;
        }
      } catch (const TInputError& error) {
        // A changed link whose secret no longer fits its seal says so too.
        problems.Add("Проверка не пройдена: " + Sentence(error.what()));
      }
    }
  } else if (!problems.Any() && intact) {
    return reading;
  }
  // Cut or changed, the link may have lost or changed its key's figures
  // too, and a key with one figure less plays another battle: none is
  // taken.
  if (check == ECheck::Cut || check == ECheck::Changed) reading.Key.reset();

  std::string& warning = reading.Warning;
  switch (check) {
    case ECheck::Cut:
      warning = std::string(
                    "Ссылка оборвана: её конец потерялся по дороге, поэтому нельзя сказать, "
                    "все ли ") +
                (sealed.Any ? "бойцы, печать, секрет и слова" : "бойцы и ключ битвы") +
                " дошли целыми.";
      break;
    case ECheck::Changed:
      warning =
          "Ссылка повреждена: её проверочный код (k=…) не сходится с остальным текстом "
          "ссылки — по дороге в ней что-то изменилось.";
      break;
    case ECheck::Good:
    case ECheck::Absent:
      warning = sealed.Any ? "Запечатанную битву по ссылке проверить не удалось."
                           : "Ссылку удалось прочитать не целиком.";
      break;
  }
  warning += problems.Text();

  std::vector<std::string> opened;
  if (!reading.Attackers.empty()) {
    opened.push_back(Counted(reading.Attackers.size(), AttackerWords.One, AttackerWords.Many));
  }
  if (!reading.Defenders.empty()) {
    opened.push_back(Counted(reading.Defenders.size(), DefenderWords.One, DefenderWords.Many));
  }
  if (reading.Key) opened.push_back("ключ битвы " + reading.Key->Text());
  if (opened.empty()) {
    warning += "\nПрочитать из неё ничего не удалось: команды пусты.";
  } else {
    warning += "\nОткрыто то, что удалось прочитать: ";
    for (std::size_t i = 0; i < opened.size(); ++i) {
      if (i > 0) warning += i + 1 == opened.size() ? " и " : ", ";
      warning += opened[i];
    }
    warning += ". Битва не сыграна";
    if (sealed.Any) {
      warning += ": запечатанной может быть только битва с проверенной печатью.";
    } else {
      warning += reading.Key
                     ? ": «НАЧАТЬ» сыграет битву с этим ключом и командами, какие есть сейчас."
                     : ".";
    }
  }
  if (check == ECheck::Cut || check == ECheck::Changed) {
    warning +=
        "\nПопросите прислать ссылку ещё раз, целиком (в программе её даёт «Правка» → "
        "«Ссылка на битву»).";
  } else if (sealed.Any) {
    warning +=
        "\nСверьте печать, секрет, слова и номер с сообщениями в теме: ссылку мог собрать и "
        "не тот, кто запечатал битву.";
  } else {
    warning += "\nПроверьте ссылку или соберите команды на листе «Состав».";
  }
  return reading;
}

}  // namespace tarvela
