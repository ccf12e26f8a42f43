/*
 * Packs rosters, odds tallies and exact results into JavaScript values for postMessage and unpacks
 * them on the other side. Each writer has a reader that mirrors it, so a key or an array position
 * changed in one has to change in the other. Per-side arrays are pushed attackers first and read
 * back with the side constant as index, which ties those constants to the push order. The readers
 * do not validate: they take each field to be present and of the right type.
 */
#include "jobs/web/messages.h"

#include <cstddef>

namespace tarvela {

using emscripten::val;

namespace {

// A double has 53 bits of precision: 9007199254740993, which is 2^53 + 1, would arrive as
// 9007199254740992.
val Number(std::uint64_t count) { return val(static_cast<double>(count)); }

// Keeps the order of the values, since readers find fighters by position; an empty vector gives an
// empty array.
template <class T, class F>
val Array(const std::vector<T>& values, F&& convert) {
  val array = val::array();
  for (const T& value : values) array.call<void>("push", convert(value));
  return array;
}

std::vector<std::uint64_t> Counts(const val& array) {
  std::vector<std::uint64_t> counts(array["length"].as<std::size_t>());
  for (std::size_t k = 0; k < counts.size(); ++k) counts[k] = ReadCount(array[k]);
  return counts;
}

}  // namespace

// The fraction is cut off. The number must not be negative or NaN, as converting such a double to
// an unsigned type is undefined.
std::uint64_t ReadCount(const val& number) {
  return static_cast<std::uint64_t>(number.as<double>());
}

val RostersMessage(const TRosters& rosters) {
  val sides = val::array();
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    sides.call<void>("push", Array(rosters.Side(side), [](const TFighter& fighter) {
                       val pair = val::array();
                       // Class index at 0, level at 1: ReadRosters picks them by these positions.
                       pair.call<void>("push", fighter.ClassIndex);
                       pair.call<void>("push", fighter.Level);
                       return pair;
                     }));
  }
  return sides;
}

TRosters ReadRosters(const val& message) {
  TRosters rosters;
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    const val fighters = message[side];
    const auto count = fighters["length"].as<std::size_t>();
    auto& roster = side == SideAttackers ? rosters.Attackers : rosters.Defenders;
    for (std::size_t k = 0; k < count; ++k) {
      // Names are not in the message, so only class, level and order survive the trip.
      roster.emplace_back("", fighters[k][0].as<std::int32_t>(), fighters[k][1].as<std::int32_t>());
    }
  }
  return rosters;
}

val TallyMessage(const TRangeTally& range) {
  const TOddsTally& tally = range.Tally;
  val message = val::object();
  message.set("first", Number(range.Range.First));
  // End is exclusive and, in a worker's interim reports, moves with the play: a job starting at
  // battle 100 reports 164 after 64 battles.
  message.set("end", Number(range.Range.End));
  message.set("attackersWon", Number(tally.AttackersWon));
  message.set("defendersWon", Number(tally.DefendersWon));
  message.set("turnsTotal", Number(tally.TurnsTotal));
  message.set("turnsMax", tally.TurnsMax);
  // The histogram up to the longest battle: the rest holds nothing.
  const std::vector<std::uint64_t> turns(
      tally.TurnsHistogram.begin(),
      tally.TurnsHistogram.begin() +
          static_cast<std::ptrdiff_t>(std::min<std::size_t>(
              tally.TurnsHistogram.size(), static_cast<std::size_t>(tally.TurnsMax) + 1)));
  // With TurnsMax at 12, entries 0 to 12 are sent, 13 in all. The histogram's own size caps the
  // copy, so an empty or shorter one is not read past its end.
  message.set("turns", Array(turns, Number));
  val inFight = val::array();
  val firstWin = val::array();
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    inFight.call<void>("push", Array(tally.InFight[side], Number));
    firstWin.call<void>(
        "push", tally.FirstWin[side] == NoOddsBattle ? val(-1) : Number(tally.FirstWin[side]));
  }
  message.set("inFight", inFight);
  message.set("firstWin", firstWin);
  return message;
}

TRangeTally ReadTally(const val& message) {
  TRangeTally range;
  range.Range = {ReadCount(message["first"]), ReadCount(message["end"])};
  TOddsTally& tally = range.Tally;
  tally.AttackersWon = ReadCount(message["attackersWon"]);
  tally.DefendersWon = ReadCount(message["defendersWon"]);
  tally.TurnsTotal = ReadCount(message["turnsTotal"]);
  tally.TurnsMax = message["turnsMax"].as<std::int32_t>();
  // The histogram comes back only as long as it was sent, so its length can differ from the
  // sender's.
  tally.TurnsHistogram = Counts(message["turns"]);
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    tally.InFight[side] = Counts(message["inFight"][side]);
    // Read as a double and tested before the cast, because -1 cannot go through ReadCount.
    const double first = message["firstWin"][side].as<double>();
    tally.FirstWin[side] = first < 0 ? NoOddsBattle : static_cast<std::uint64_t>(first);
  }
  return range;
}

val ExactMessage(const TExactResult& exact) {
  val message = val::object();
  message.set("solved", exact.Solved);
  message.set("cancelled", exact.Cancelled);
  // The enum travels as a flag, and ReadExact takes false as Generator; a third kind of draws
  // would need another field.
  message.set("ideal", exact.Draws == TDraws::Ideal);
  message.set("states", Number(exact.States));
  message.set("reached", Number(exact.Reached));
  message.set("attackersWin", exact.AttackersWin);
  message.set("defendersWin", exact.DefendersWin);
  message.set("turnsMean", exact.TurnsMean);
  val fighters = val::array();
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    fighters.call<void>("push", Array(exact.Fighters[side], [](const TFighterEnd& end) {
                          val chances = val::array();
                          chances.call<void>("push", end.InFight);
                          chances.call<void>("push", end.Paralysed);
                          chances.call<void>("push", end.Unconscious);
                          return chances;
                        }));
  }
  message.set("fighters", fighters);
  return message;
}

TExactResult ReadExact(const val& message) {
  TExactResult exact;
  exact.Solved = message["solved"].as<bool>();
  exact.Cancelled = message["cancelled"].as<bool>();
  exact.Draws = message["ideal"].as<bool>() ? TDraws::Ideal : TDraws::Generator;
  exact.States = static_cast<std::size_t>(ReadCount(message["states"]));
  exact.Reached = static_cast<std::size_t>(ReadCount(message["reached"]));
  exact.AttackersWin = message["attackersWin"].as<double>();
  exact.DefendersWin = message["defendersWin"].as<double>();
  exact.TurnsMean = message["turnsMean"].as<double>();
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    const val fighters = message["fighters"][side];
    const auto count = fighters["length"].as<std::size_t>();
    for (std::size_t k = 0; k < count; ++k) {
      // The three chances come in the order ExactMessage pushed them: in fight, paralysed,
      // unconscious.
      exact.Fighters[side].push_back(
          {fighters[k][0].as<double>(), fighters[k][1].as<double>(), fighters[k][2].as<double>()});
    }
  }
  return exact;
}

}  // namespace tarvela
