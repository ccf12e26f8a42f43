/*
 * Formats the outcome of a run of played battles as Russian text or as JSON. Both take rates from
 * the result and 95 % bounds from WilsonInterval, and both match fighters to the result's counts
 * by side and position, so the rosters must be those the run was played with. A run that was cut
 * short is reported over the battles it did play: the text opens with a notice, and the JSON gains
 * extra keys.
 */
#include "odds_report.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/text.h"
#include "reports/report_text.h"

namespace tarvela {

namespace {

std::string WinsLine(const TOddsResult& result, std::int32_t side) {
  const std::uint64_t wins = side == SideAttackers ? result.AttackersWon : result.DefendersWon;
  const TInterval interval = WilsonInterval(wins, result.Battles);
  // Both bounds are fractions. Low is scaled by hand, 0.25 becoming 25, so that the percent sign
  // appears once, after High, which Percent scales itself.
  return "Победили " + std::string(SideTitles[side]) + ": " + std::to_string(wins) + " (" +
         Percent(result.Rate(wins)) +
         "; 95 % доверительный интервал: " + Decimal(interval.Low * 100.0, 2) + " … " +
         Percent(interval.High) + ")";
}

// Whole medians as integers, halves with their decimal.
std::string Median(double median) {
  return median == std::floor(median) ? std::to_string(static_cast<std::int64_t>(median))
                                      : Decimal(median, 1);
}

// " (зёрна с A по B)" for the seeds the battles were played with, and
// whether they run without a gap; nothing when none was played.
std::string PlayedSeeds(const TOddsResult& result) {
  // Must come first: front and back below are undefined on an empty vector.
  if (result.Played.empty()) return {};
  const auto seed = [&result](std::uint64_t i) { return std::to_string(OddsSeed(result.Seed, i)); };
  // End is exclusive, hence the minus 1: a single range from 0 to 100 with seed 42 covers battles
  // 0 to 99, seeds 42 to 141. Taking the first and last range relies on Played being in ascending
  // order.
  std::string text = " (зёрна с " + seed(result.Played.front().First) + " по " +
                     seed(result.Played.back().End - 1);
  // More than one range is taken to mean a gap, so touching ranges have to be joined before they
  // get here.
  if (result.Played.size() > 1) text += ", но не подряд: часть зёрен между ними не сыграна";
  return text + ")";
}

// Shared by both reports, so their in-fight shares come from the same division. The caller keeps k
// within the side's counts.
double InFightRate(const TOddsResult& result, std::int32_t side, std::size_t k) {
  return result.Rate(result.InFight[side][k]);
}

}  // namespace

// The replay argument is a ready command line, printed as given and only when there is an
// underdog's win to replay.
std::string FormatOddsText(const TOddsResult& result, const TRosters& rosters,
                           std::string_view replay) {
  std::string text;
  if (result.Partial) {
    text += "Расчёт прерван: сыграно " + std::to_string(result.Battles) + " битв из " +
            std::to_string(result.Requested) + "; цифры ниже — только по сыгранным.\n";
  }
  text += "Битв: " + std::to_string(result.Battles) + PlayedSeeds(result) + "\n";
  text += WinsLine(result, SideAttackers) + "\n";
  text += WinsLine(result, SideDefenders) + "\n";
  text += "Ходов в битве: в среднем " + Decimal(result.TurnsMean(), 2) + ", медиана " +
          Median(result.TurnsMedian()) + ", наибольшее " + std::to_string(result.TurnsMax) + "\n";
  text += "\nДоля битв, в конце которых боец ещё в строю:\n";
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    text += std::string(SideTitles[side]) + ":\n";
    const auto& fighters = rosters.Side(side);
    for (std::size_t k = 0; k < fighters.size(); ++k) {
      text += "  " + RosterLine(fighters[k].Name, fighters[k].ClassIndex, fighters[k].Level) +
              ": " + Percent(InFightRate(result, side, k)) + "\n";
    }
  }
  text += "\n";
  const std::string underdog(SideTitles[result.UnderdogSide]);
  // The tie is checked first because UnderdogSide names one side even when the wins are equal.
  const std::string lead = result.AttackersWon == result.DefendersWon
                               ? "Стороны побеждают одинаково часто"
                               : "Реже побеждают " + underdog;
  // Three endings: a known seed gives the battle to replay; battles without such a seed, say 1000
  // to 0, say there was no win; with no battles played, nothing is added.
  if (result.UnderdogSeed) {
    text += lead + "; одна их победа — битва с зерном " + std::to_string(*result.UnderdogSeed) +
            ". Сыграть её с ходом боя:\n  " + std::string(replay) + "\n";
  } else if (result.Battles > 0) {
    text += lead + ": ни одной победы.\n";
  }
  return text;
}

std::string FormatOddsJson(const TOddsResult& result, const TRosters& rosters) {
  const auto interval = [&result](std::uint64_t wins) {
    // Bounds stay fractions from 0 to 1 here, unlike the percentages in the text.
    const TInterval ci = WilsonInterval(wins, result.Battles);
    return nlohmann::ordered_json::array({ci.Low, ci.High});
  };
  nlohmann::ordered_json object;
  object["battles"] = result.Battles;
  object["seed"] = result.Seed;
  object["attackers_won"] = result.AttackersWon;
  object["defenders_won"] = result.DefendersWon;
  object["attackers_rate"] = result.Rate(result.AttackersWon);
  object["attackers_ci95"] = interval(result.AttackersWon);
  object["defenders_rate"] = result.Rate(result.DefendersWon);
  object["defenders_ci95"] = interval(result.DefendersWon);
  nlohmann::ordered_json turns;
  turns["mean"] = result.TurnsMean();
  const double median = result.TurnsMedian();
  // Stored as an integer so that a median of 7 is written as 7 and not 7.0; 7.5 stays a fraction.
  if (median == std::floor(median)) {
    turns["median"] = static_cast<std::int64_t>(median);
  } else {
    turns["median"] = median;
  }
  turns["max"] = result.TurnsMax;
  object["turns"] = turns;
  nlohmann::ordered_json fighters = nlohmann::ordered_json::array();
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    const auto& roster = rosters.Side(side);
    for (std::size_t k = 0; k < roster.size(); ++k) {
      nlohmann::ordered_json fighter;
      fighter["side"] = SideKeys[side];
      fighter["name"] = roster[k].Name;
      fighter["in_fight_rate"] = InFightRate(result, side, k);
      fighters.push_back(fighter);
    }
  }
  object["fighters"] = fighters;
  // The key is present either way, with null when there is no seed.
  object["underdog_seed"] =
      result.UnderdogSeed ? nlohmann::ordered_json(*result.UnderdogSeed) : nlohmann::ordered_json();
  // These three keys exist only for an interrupted run, so a consumer has to allow for their
  // absence.
  if (result.Partial) {
    object["partial"] = true;
    object["requested"] = result.Requested;
    // The battles played, as [first, last] pairs of their numbers from 0:
    // battle i took the seed S + i.
    nlohmann::ordered_json played = nlohmann::ordered_json::array();
    for (const TBattleRange& range : result.Played) {
      // Turns the exclusive End into an inclusive last number: First 0 and End 64 become [0, 63].
      // This needs a range that is not empty, or the last would fall below the first.
      played.push_back(nlohmann::ordered_json::array({range.First, range.End - 1}));
    }
    object["played"] = played;
  }
  // As the output is strict UTF-8, dump throws on a name that is not.
  return object.dump(2) + "\n";
}

}  // namespace tarvela
