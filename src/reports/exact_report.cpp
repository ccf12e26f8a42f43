/*
 * Formats one solved battle three ways: a full text report, a JSON object and a short text block
 * in percent. All three take win chances and mean turns from the result, then walk the rosters
 * side by side, attackers first. Fighter k of a side is matched to entry k of the result by
 * position alone, so the rosters must be the ones that were solved, in the same order.
 */
#include "exact_report.h"

#include <nlohmann/json.hpp>

#include "engine/text.h"
#include "reports/report_text.h"

namespace tarvela {

namespace {

// A chance as --exact writes it: six decimals.
std::string Chance(double value) { return Decimal(value, 6); }

}  // namespace

std::string FormatExactText(const TExactResult& result, const TRosters& rosters) {
  // The count shown is Reached, not States; the JSON's "states" key holds the same figure.
  std::string text = "Точные шансы (состояний битвы: " + Grouped(result.Reached) +
                     "; случайные числа — с точным распределением генератора, "
                     "смещение остатков по модулю учтено)\n";
  text += "Победят Атакующие: " + Chance(result.AttackersWin) + "\n";
  text += "Победят Защищающиеся: " + Chance(result.DefendersWin) + "\n";
  text += "Ходов в битве в среднем: " + Chance(result.TurnsMean) + "\n";
  text += "\nЧем боец закончит битву: в строю / обездвижен / без сознания\n";
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    text += std::string(SideTitles[side]) + ":\n";
    const auto& fighters = rosters.Side(side);
    for (std::size_t k = 0; k < fighters.size(); ++k) {
      // The loop is bounded by the roster, so the result must have at least as many entries for
      // this side.
      const TFighterEnd& end = result.Fighters[side][k];
      text += "  " + RosterLine(fighters[k].Name, fighters[k].ClassIndex, fighters[k].Level) +
              ": " + Chance(end.InFight) + " / " + Chance(end.Paralysed) + " / " +
              Chance(end.Unconscious) + "\n";
    }
  }
  return text;
}

std::string FormatExactJson(const TExactResult& result, const TRosters& rosters) {
  // An ordered object keeps keys in the order they are set here, which makes that order part of
  // the output.
  nlohmann::ordered_json object;
  object["draws"] = result.Draws == TDraws::Generator ? "generator" : "ideal";
  object["states"] = result.Reached;
  object["attackers_win"] = result.AttackersWin;
  object["defenders_win"] = result.DefendersWin;
  object["turns_mean"] = result.TurnsMean;
  nlohmann::ordered_json fighters = nlohmann::ordered_json::array();
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    const auto& roster = rosters.Side(side);
    for (std::size_t k = 0; k < roster.size(); ++k) {
      const TFighterEnd& end = result.Fighters[side][k];
      nlohmann::ordered_json fighter;
      // Both sides share one flat list, so each fighter carries its side.
      fighter["side"] = SideKeys[side];
      fighter["name"] = roster[k].Name;
      fighter["in_fight"] = end.InFight;
      fighter["paralysed"] = end.Paralysed;
      fighter["unconscious"] = end.Unconscious;
      fighters.push_back(fighter);
    }
  }
  object["fighters"] = fighters;
  // dump throws if a name is not valid UTF-8.
  return object.dump(2) + "\n";
}

std::string FormatExactBesideOdds(const TExactResult& result, const TRosters& rosters) {
  std::string text = "\nТочно, без розыгрыша (по правилам, с распределением генератора):\n";
  text += "Победят Атакующие: " + Percent(result.AttackersWin) + "\n";
  text += "Победят Защищающиеся: " + Percent(result.DefendersWin) + "\n";
  text += "Ходов в битве в среднем: " + Decimal(result.TurnsMean, 2) + "\n";
  text += "Останется в строю:\n";
  for (const std::int32_t side : {SideAttackers, SideDefenders}) {
    const auto& fighters = rosters.Side(side);
    for (std::size_t k = 0; k < fighters.size(); ++k) {
      // Only the chance of still being in the fight is shown here; the other two outcomes are left
      // to the full reports.
      text += "  " + RosterLine(fighters[k].Name, fighters[k].ClassIndex, fighters[k].Level) +
              ": " + Percent(result.Fighters[side][k].InFight) + "\n";
    }
  }
  return text;
}

}  // namespace tarvela
