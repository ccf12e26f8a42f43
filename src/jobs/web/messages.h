#pragma once

// What the page and its odds workers tell one another, written and read
// by the same code on both sides: plain objects of numbers and arrays, as
// postMessage copies them. Counts travel as the page's numbers, exact up
// to 2^53, far above the most battles a run plays; a side that won no
// battle has -1 for its first win.

#include <emscripten/val.h>

#include "engine/exact.h"
#include "engine/odds.h"
#include "engine/rosters.h"

namespace tarvela {

// The fighters' classes and levels, by side: all a battle played without
// its text needs.
emscripten::val RostersMessage(const TRosters& rosters);
TRosters ReadRosters(const emscripten::val& message);

emscripten::val TallyMessage(const TRangeTally& tally);
TRangeTally ReadTally(const emscripten::val& message);

emscripten::val ExactMessage(const TExactResult& exact);
TExactResult ReadExact(const emscripten::val& message);

// A whole number the page sent, as the C++ type.
std::uint64_t ReadCount(const emscripten::val& number);

}  // namespace tarvela
