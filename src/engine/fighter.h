#pragma once

// The fighter record and the fixed tables every part of the program reads:
// the class texts, the level texts, the level weights and the full health of
// a level. A fighter's class and level are small indices into these tables;
// a TFighter can only be built with indices inside them, so every table
// lookup in the battle rules is in bounds.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvela {

inline constexpr std::int32_t MaxFighters = 200;
inline constexpr std::int32_t SideAttackers = 0;
inline constexpr std::int32_t SideDefenders = 1;

// The longest name a fighter may carry, in characters (Unicode code points).
inline constexpr std::int32_t MaxNameLength = 199;

inline constexpr std::int32_t LevelCount = 8;

// The fighter classes. What a class does is in its row below, never in its
// number: the number, a fighter's ClassIndex, is only the class's place in
// this list, which the roster files, the battle keys and every text that
// names a class store and read. ClassCount, below, counts them.
enum class TClass : std::int32_t { Mage, Fighter, Vampire };

// How a class attacks: always with a spell, always with a blow, or as a
// draw of its own says on each attack.
enum class TDeed : std::int32_t { Spell, Blow, SpellOrBlow };

// Everything the program knows of one class.
struct TClassRow {
  // The class text, which the class selectors show and every battle text
  // and roster line reads.
  std::string_view Name;
  // The English name, which the command line and the window also take.
  std::string_view EnglishName;
  TDeed Deed;
  // Levels by which the class's attack is weaker than another class's
  // after the same shift draw (never weaker than the weakest level).
  std::int32_t LevelShift;
};

// A ClassIndex as its class; the index is 0 to ClassCount - 1, as every
// TFighter's is. And back.
constexpr TClass ClassOf(std::int32_t classIndex) { return static_cast<TClass>(classIndex); }
constexpr std::int32_t ClassIndexOf(TClass c) { return static_cast<std::int32_t>(c); }

// A class's row: the one copy of the class texts in the program. A switch,
// so that a class added to TClass without its row is a warning (-Wswitch)
// that points here; the rules read the row and switch on its TDeed, so
// that a new way of attacking points at every rule it changes.
constexpr TClassRow ClassRow(TClass c) {
  switch (c) {
    case TClass::Mage:
      return {"маг", "mage", TDeed::Spell, 0};
    case TClass::Fighter:
      return {"боец", "fighter", TDeed::Blow, 0};
    case TClass::Vampire:
      return {"вампир", "vampire", TDeed::SpellOrBlow, 1};
  }
  return {};
}

// The number of classes: the rows the switch above has, counted from the
// first, so that a class counts as soon as it has its row. A number past
// the last is no class, and its row is empty.
inline constexpr std::int32_t ClassCount = [] {
  std::int32_t count = 0;
  while (!ClassRow(ClassOf(count)).Name.empty()) ++count;
  return count;
}();

// The rows by ClassIndex: the one table of the classes.
inline constexpr std::array<TClassRow, ClassCount> ClassTable = [] {
  std::array<TClassRow, ClassCount> rows{};
  for (std::int32_t i = 0; i < ClassCount; ++i) rows[i] = ClassRow(ClassOf(i));
  return rows;
}();
static_assert(
    [] {
      for (const TClassRow& row : ClassTable) {
        if (row.EnglishName.empty()) return false;
      }
      return true;
    }(),
    "every class has its English name");

// The classes by ClassIndex, under the names the rest of the program uses.
inline constexpr std::int32_t ClassMage = ClassIndexOf(TClass::Mage);
inline constexpr std::int32_t ClassFighter = ClassIndexOf(TClass::Fighter);
inline constexpr std::int32_t ClassVampire = ClassIndexOf(TClass::Vampire);

// The class texts and the English names by ClassIndex, read from the
// table: the window fills its class selectors from the first.
inline constexpr std::array<std::string_view, ClassCount> ClassNames = [] {
  std::array<std::string_view, ClassCount> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = ClassTable[i].Name;
  return names;
}();
inline constexpr std::array<std::string_view, ClassCount> EnglishClassNames = [] {
  std::array<std::string_view, ClassCount> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = ClassTable[i].EnglishName;
  return names;
}();

// The level texts by Level, as the level selectors show them.
inline constexpr std::array<std::string_view, LevelCount> LevelNames{"ВК", "1", "2", "3",
                                                                     "4",  "5", "6", "7"};

// Fighting weight of one fighter still in the fight, by Level.
inline constexpr std::array<std::int32_t, LevelCount> LevelWeight{60, 25, 15, 8, 5, 3, 2, 1};

// Level 0 ("ВК") is the strongest; every level is written in text as
// "вне категорий" or as its number followed by "уровня".
inline constexpr std::string_view BeyondCategory = "вне категорий";

constexpr std::int32_t FullHealth(std::int32_t level) { return 20 - 2 * level; }

// One fighter. Name, ClassIndex and Level never change after construction;
// the battle changes Health and Active in place.
struct TFighter {
  // Throws std::invalid_argument when the class or level is out of range,
  // or the name is not valid UTF-8 or longer than MaxNameLength characters.
  TFighter(std::string name, std::int32_t classIndex, std::int32_t level);

  std::string Name;
  std::int32_t ClassIndex;
  std::int32_t Level;
  std::int32_t Health;
  std::int32_t Active;  // 1 in the fight, 0 paralysed or unconscious

  friend bool operator==(const TFighter&, const TFighter&) = default;
};

}  // namespace tarvela
