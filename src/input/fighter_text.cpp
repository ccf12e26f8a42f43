/*
 * Reads fighters, classes and levels from typed text in two ways. The Parse functions compare the
 * text as it stands with the engine's tables and throw TInputError on a mismatch; the Read
 * functions fold case, surrounding blanks and Latin look-alikes through Spelled and Folded, and
 * answer nothing instead of throwing. ParseFighterText splits its text, then checks name, class
 * and level in that order, so the first fault found is the one reported. CheckSideSize stands
 * apart and only compares a side's count with the limit.
 */
#include "fighter_text.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/text.h"
#include "input/input_error.h"

namespace tarvela {

namespace {

// "маг, боец или вампир (или mage, fighter, vampire)", from the engine's
// table of classes.
const std::string& ClassExpected() {
  static const std::string text =
      "ожидается " + ClassChoices() + " (или " + EnglishClassChoices() + ")";
  return text;
}

// The Cyrillic letter that a Latin one looks exactly like, or 0. Only
// letters that draw the same in the window's fonts: «B» for «В», but not
// «b» for «в».
char32_t CyrillicTwin(char32_t c) {
  // clang-format off
  switch (c) {
    case U'A': return U'А';
    case U'B': return U'В';
    case U'C': return U'С';
    case U'E': return U'Е';
    case U'H': return U'Н';
    case U'K': return U'К';
    case U'M': return U'М';
    case U'O': return U'О';
    case U'P': return U'Р';
    case U'T': return U'Т';
    case U'X': return U'Х';
    case U'Y': return U'У';
    case U'a': return U'а';
    case U'c': return U'с';
    case U'e': return U'е';
    case U'o': return U'о';
    case U'p': return U'р';
    case U'x': return U'х';
    case U'y': return U'у';
    default: return 0;
  }
  // clang-format on
}

// Handles A to Z and the Cyrillic capitals up to Я, shifting each range by a fixed distance. Ё
// (U+0401) lies outside А to Я and falls in the third range, giving ё (U+0451). Anything else
// passes unchanged.
char32_t LowerCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c - U'A' + U'a';
  if (c >= U'А' && c <= U'Я') return c - U'А' + U'а';
  if (c >= U'Ѐ' && c <= U'Џ') return c - U'Ѐ' + U'ѐ';
  return c;
}

// The text in lower case, its Latin look-alikes first read as the Cyrillic
// letters they look like when `twins` is set, the blanks around it
// dropped; nothing when it is not UTF-8.
std::optional<std::u32string> Folded(std::string_view text, bool twins) {
  std::u32string folded;
  for (std::size_t i = 0; i < text.size();) {
    // DecodeUtf8 moves `i` past the character it reads, which is why the loop has no step of its
    // own.
    const std::optional<std::uint32_t> cp = DecodeUtf8(text, i);
    if (!cp) return std::nullopt;
    auto c = static_cast<char32_t>(*cp);
    // Twins are swapped before the case is lowered, because B has a twin and b has none: Latin
    // «BK» becomes Cyrillic «ВК», then «вк».
    if (twins && CyrillicTwin(c) != 0) c = CyrillicTwin(c);
    folded += LowerCase(c);
  }
  const auto blank = [](char32_t c) { return c == U' ' || c == U'\u00A0'; };
  const auto first = std::find_if_not(folded.begin(), folded.end(), blank);
  const auto last = std::find_if_not(folded.rbegin(), folded.rend(), blank).base();
  // In a text of blanks alone `first` is the end and `last` the beginning, so the test yields an
  // empty string instead of building one from a reversed range.
  return first < last ? std::u32string(first, last) : std::u32string();
}

// The index of the first of the texts that `typed` spells: as it stands,
// or with Latin look-alikes read as Cyrillic.
template <class TTexts>
std::optional<std::int32_t> Spelled(std::string_view typed, const TTexts& texts) {
  const auto plain = Folded(typed, false);
  const auto twins = Folded(typed, true);
  // Both foldings decode the same bytes, so checking `plain` for bad UTF-8 also covers `twins`.
  if (!plain || plain->empty()) return std::nullopt;
  for (const auto& [index, text] : texts) {
    const auto wanted = Folded(text, false);
    // «mage» matches by the plain form, since reading twins would turn its a and e into Cyrillic
    // letters; «бoeц» with a Latin o and e matches by the second form.
    if (wanted == plain || wanted == twins) return index;
  }
  return std::nullopt;
}

}  // namespace

const std::string& LevelExpected() {
  static const std::string text =
      "ожидается ВК (или вк, vk) или число от 1 до " + std::to_string(LevelCount - 1);
  return text;
}

std::int32_t ParseClass(std::string_view text) {
  for (std::int32_t i = 0; i < ClassCount; ++i) {
    const TClassRow& row = ClassTable[static_cast<std::size_t>(i)];
    if (text == row.Name || text == row.EnglishName) return i;
  }
  throw TInputError("неизвестный класс " + Quote(text) + "; " + ClassExpected());
}

std::int32_t ParseLevel(std::string_view text) {
  if (text == "вк" || text == "vk") return 0;
  for (std::int32_t level = 0; level < LevelCount; ++level) {
    if (text == LevelNames[static_cast<std::size_t>(level)]) return level;
  }
  throw TInputError("неизвестный уровень " + Quote(text) + "; " + LevelExpected());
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
                        CharacterCode(FirstControlChar(name).value_or(0)) +
                        "; в имени они недопустимы");
  }
}

std::optional<TFighterTextParts> SplitFighterText(std::string_view text) {
  const auto levelColon = text.rfind(':');
  // The test for 0 keeps levelColon - 1 from wrapping round, after which rfind would search the
  // whole text and find the same colon again.
  const auto classColon = levelColon == std::string_view::npos || levelColon == 0
                              ? std::string_view::npos
                              : text.rfind(':', levelColon - 1);
  if (classColon == std::string_view::npos) return std::nullopt;
  // «A:B:маг:3» gives the name «A:B», the class «маг» and the level «3». The parts are views into
  // the caller's text and must not outlive it.
  return TFighterTextParts{text.substr(0, classColon),
                           text.substr(classColon + 1, levelColon - classColon - 1),
                           text.substr(levelColon + 1)};
}

TFighter ParseFighterText(std::string_view text) {
  const auto parts = SplitFighterText(text);
  if (!parts) throw TInputError(Quote(text) + " — " + std::string(FighterTextExpected));
  try {
    CheckFighterName(parts->Name);
    const std::int32_t classIndex = ParseClass(parts->Class);
    const std::int32_t levelIndex = ParseLevel(parts->Level);
    return TFighter(std::string(parts->Name), classIndex, levelIndex);
  } catch (const TInputError& error) {
    // The inner message quotes just the faulty part, so the whole text, cut at 40 characters, is
    // put before it.
    throw TInputError(Quote(text, 40) + " — " + error.what());
  }
}

std::optional<std::int32_t> ReadClassText(std::string_view text) {
  std::vector<std::pair<std::int32_t, std::string_view>> texts;
  for (std::int32_t i = 0; i < ClassCount; ++i) {
    texts.emplace_back(i, ClassTable[static_cast<std::size_t>(i)].Name);
    texts.emplace_back(i, ClassTable[static_cast<std::size_t>(i)].EnglishName);
  }
  return Spelled(text, texts);
}

std::optional<std::int32_t> ReadLevelText(std::string_view text) {
  std::vector<std::pair<std::int32_t, std::string_view>> texts;
  for (std::int32_t level = 0; level < LevelCount; ++level) {
    texts.emplace_back(level, LevelNames[static_cast<std::size_t>(level)]);
  }
  // Level 0 needs this extra spelling: v has no Cyrillic twin, so «VK» folds to «vk» or to a mix
  // of Latin v and Cyrillic к, and neither is «вк».
  texts.emplace_back(0, "vk");
  return Spelled(text, texts);
}

void CheckSideSize(std::string_view sideName, std::size_t fromFile, std::size_t fromFlags,
                   std::string_view flag) {
  const std::size_t total = fromFile + fromFlags;
  // A side of exactly MaxFighters passes.
  if (total <= static_cast<std::size_t>(MaxFighters)) return;
  throw TInputError("слишком много " + std::string(sideName) + ": " + std::to_string(total) +
                    " (из файла " + std::to_string(fromFile) + ", из " + std::string(flag) + " " +
                    std::to_string(fromFlags) + "); на стороне не больше " +
                    std::to_string(MaxFighters) + " бойцов");
}

}  // namespace tarvela
