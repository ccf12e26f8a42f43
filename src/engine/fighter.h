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

inline constexpr std::int32_t ClassCount = 3;
// The classes by ClassIndex.
inline constexpr std::int32_t ClassMage = 0;
inline constexpr std::int32_t ClassFighter = 1;
inline constexpr std::int32_t ClassVampire = 2;
inline constexpr std::int32_t LevelCount = 8;

// The class texts by ClassIndex: the one copy in the program. The window
// fills its class selectors from it and every battle text reads it.
inline constexpr std::array<std::string_view, ClassCount> ClassNames{"маг", "боец", "вампир"};

// The class names in English, which the command line and the window also
// take, by ClassIndex.
inline constexpr std::array<std::string_view, ClassCount> EnglishClassNames{"mage", "fighter",
                                                                            "vampire"};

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
