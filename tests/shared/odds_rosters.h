#pragma once

// Rosters the odds runner's tests play: the sample roster, ten against ten
// of every class and level, the largest battle (200 vampires beyond
// category a side) and random ones.

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "engine/fighter.h"
#include "engine/rosters.h"

namespace tarvela::test_rosters {

inline TRosters Make(std::initializer_list<TFighter> attackers,
                     std::initializer_list<TFighter> defenders) {
  TRosters r;
  r.Attackers = attackers;
  r.Defenders = defenders;
  return r;
}

// The rosters of examples/roster.json.
inline TRosters Sample() {
  return Make({TFighter("Ратибор", 1, 0), TFighter("Велимира", 0, 1), TFighter("Мрак", 2, 3),
               TFighter("Всеслав", 1, 4), TFighter("Златоцвета", 0, 5), TFighter("Ночна", 2, 6)},
              {TFighter("Светозар", 0, 0), TFighter("Добрыня", 1, 1), TFighter("Кощеевна", 2, 2),
               TFighter("Любава", 0, 4), TFighter("Горислав", 1, 5), TFighter("Тень", 2, 7)});
}

inline TRosters TenOnTen() {
  TRosters r;
  for (std::int32_t i = 0; i < 10; ++i) {
    r.Attackers.emplace_back("А", i % ClassCount, (i * 3) % LevelCount);
    r.Defenders.emplace_back("Д", (i + 1) % ClassCount, (i * 5 + 1) % LevelCount);
  }
  return r;
}

inline TRosters Vampires() {
  TRosters r;
  r.Attackers.assign(MaxFighters, TFighter("Вампир", ClassVampire, 0));
  r.Defenders = r.Attackers;
  return r;
}

// Up to `most` fighters a side, every class and level.
inline TRosters Random(std::uint32_t seed, std::int32_t most) {
  std::mt19937 make(seed);
  TRosters r;
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    const auto count = static_cast<std::int32_t>(make() % static_cast<std::uint32_t>(most + 1));
    for (std::int32_t i = 0; i < count; ++i) {
      r.Side(side).emplace_back("Боец", static_cast<std::int32_t>(make() % ClassCount),
                                static_cast<std::int32_t>(make() % LevelCount));
    }
  }
  return r;
}

struct TRosterCase {
  const char* Name;
  TRosters Rosters;
  std::uint32_t Seed;
  std::uint64_t Battles;
};

// Each with the run's first seed and a number of battles that plays in a
// moment.
inline std::vector<TRosterCase> OddsRosterCases() {
  std::vector<TRosterCase> cases = {
      {"sample", Sample(), 20240601, 300},
      {"1 v 1", Make({TFighter("Альфа", 0, 3)}, {TFighter("Бета", 1, 3)}), 7, 500},
      {"10 v 10, seeds past the largest", TenOnTen(), 4294967200u, 300},
      {"200 v 200 vampires", Vampires(), 11, 12},
      // Over before the first turn: no side, and a side five times weaker.
      {"no attackers", Make({}, {TFighter("Гамма", 2, 3)}), 1, 40},
      {"over at once", Make({TFighter("Альфа", 1, 0)}, {TFighter("Бета", 0, 7)}), 1, 40},
      {"a lone vampire beyond category", Make({TFighter("Альфа", 2, 0)}, {TFighter("Бета", 2, 0)}),
       99, 200},
  };
  for (std::uint32_t seed : {1u, 2u, 3u, 4u})
    cases.push_back({"random", Random(seed, 12), seed, 150});
  cases.push_back({"random, large", Random(77, MaxFighters), 77, 16});
  return cases;
}

}  // namespace tarvela::test_rosters
