#pragma once

// The sealed battle of the example docs/FORMATS.md prints, which the seal
// tests pin: its two secrets and its teams; and how a refusal is read.

#include <functional>
#include <string>

#include "engine/fighter.h"
#include "engine/rosters.h"
#include "input/input_error.h"
#include "seal/seal.h"

namespace tarvela {

inline const TSecret First =
    ParseSecret("2e8ed432 fa2ceacd a817e7c6 0a473882 4e0b48cc 0a5d3999 bb9a52ad f091bb6c");
inline const TSecret Second =
    ParseSecret("9a88a77d bfd229a5 d976c3d3 00c6b810 de325eda 6938667e 3090ae32 470d80f3");

// Альфа:маг:2 against Бета:боец:3 and Гамма:вампир:4, the teams of the
// example docs/FORMATS.md prints.
inline TRosters Teams() {
  return TRosters{{TFighter("Альфа", ClassMage, 2)},
                  {TFighter("Бета", ClassFighter, 3), TFighter("Гамма", ClassVampire, 4)}};
}

// What `read` refuses with, or "(taken)" when it takes its input.
inline std::string Refusal(const std::function<void()>& read) {
  try {
    read();
  } catch (const TInputError& error) {
    return error.what();
  }
  return "(taken)";
}

}  // namespace tarvela
