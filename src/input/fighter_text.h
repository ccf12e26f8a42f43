#pragma once

// A fighter, its class and its level as a person types them, read in one
// of two ways.
//
// The strict reader takes the texts exactly as the program writes them:
// the command line's -a and -d, a roster file's "class" and "level", a
// link's fighters when something is wrong with them. The lenient reader
// takes what means the same to the eye: the window's class and level
// fields and a battle's link, where a person types or a messenger mangles
// a text, read in either case («МАГ»), with blanks around it, and with
// Latin letters that look like Cyrillic ones standing in for them («BK»,
// «бoeц»). So `-a A:MAGE:2` is refused on the command line, where a
// script's typo should stop it, and MAGE in the window's class field is a
// mage. A text the lenient reader refuses, the strict one refuses too, and
// its refusal says what is expected.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/fighter.h"

namespace tarvela {

// Strict. маг, боец, вампир, or mage, fighter, vampire; the class index.
// Throws TInputError.
std::int32_t ParseClass(std::string_view text);
// Strict. ВК, вк or vk (level 0), or 1 to 7. Throws TInputError.
std::int32_t ParseLevel(std::string_view text);
// What a level's refusal says is expected: "ожидается ВК (или вк, vk) или
// число от 1 до 7".
const std::string& LevelExpected();
// Throws TInputError when the name is not valid UTF-8, is longer than
// MaxNameLength characters or holds a control character.
void CheckFighterName(std::string_view name);
// Strict. NAME:CLASS:LEVEL, split at the last two colons, so the name may
// hold colons and may be empty. Throws TInputError.
TFighter ParseFighterText(std::string_view text);
// The three parts of NAME:CLASS:LEVEL as ParseFighterText splits them;
// nothing when the text has fewer than two colons.
struct TFighterTextParts {
  std::string_view Name;
  std::string_view Class;
  std::string_view Level;
};
std::optional<TFighterTextParts> SplitFighterText(std::string_view text);
// The text that says what ParseFighterText expects.
inline constexpr std::string_view FighterTextExpected =
    "ожидается ИМЯ:КЛАСС:УРОВЕНЬ, например Альфа:маг:ВК";

// Lenient. A class or a level as the window's fields take it: its own text
// in either case, the English class names and the level vk in either case,
// or the Russian text with Latin look-alikes for Cyrillic letters; blanks
// around it do not count. The class index or the level, or nothing.
std::optional<std::int32_t> ReadClassText(std::string_view text);
std::optional<std::int32_t> ReadLevelText(std::string_view text);

// Refuses a side of more than MaxFighters: `fromFile` fighters from a
// roster file and `fromFlags` given one by one with `flag` ("-a", "-d").
// Throws TInputError naming the side ("атакующих") and both counts.
void CheckSideSize(std::string_view sideName, std::size_t fromFile, std::size_t fromFlags,
                   std::string_view flag);

}  // namespace tarvela
