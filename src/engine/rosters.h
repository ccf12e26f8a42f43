#pragma once

// The two teams of a battle, each in roster order: what the command line
// reads from its options and files, what the odds runner fights over and
// over, and what tests and benchmarks build. TBattleT::PlaceRosters puts a
// pair into a battle.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "fighter.h"

namespace tarvela {

struct TRosters {
  std::vector<TFighter> Attackers;
  std::vector<TFighter> Defenders;

  // SideAttackers or SideDefenders; std::out_of_range for any other side.
  std::vector<TFighter>& Side(std::int32_t side) {
    return side == SideAttackers ? Attackers : side == SideDefenders ? Defenders : Refuse(side);
  }
  const std::vector<TFighter>& Side(std::int32_t side) const {
    return const_cast<TRosters&>(*this).Side(side);
  }

  friend bool operator==(const TRosters&, const TRosters&) = default;

 private:
  [[noreturn]] static std::vector<TFighter>& Refuse(std::int32_t side) {
    throw std::out_of_range("side must be 0 or 1, not " + std::to_string(side));
  }
};

}  // namespace tarvela
