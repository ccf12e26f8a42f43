#include "exact_mode.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/text.h"
#include "exit_codes.h"
#include "output.h"

namespace tarvela::cli {

namespace {

constexpr std::string_view SideTitles[2] = {"Атакующие", "Защищающиеся"};
constexpr std::string_view SideKeys[2] = {"attackers", "defenders"};

// A chance with six decimals and a decimal comma, as Russian writes it.
std::string Decimal(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string result = text;
  std::replace(result.begin(), result.end(), '.', ',');
  return result;
}

// 7529536 as "7 529 536".
std::string Grouped(std::size_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

std::string FormatExactText(const TExactResult& result, const TRosters& rosters) {
  std::string text = "Точные шансы (состояний битвы: " + Grouped(result.Reached) +
                     "; случайные числа — с точным распределением генератора, "
                     "смещение остатков по модулю учтено)\n";
  text += "Победят Атакующие: " + Decimal(result.AttackersWin) + "\n";
  text += "Победят Защищающиеся: " + Decimal(result.DefendersWin) + "\n";
  text += "Ходов в битве в среднем: " + Decimal(result.TurnsMean) + "\n";
  text += "\nЧем боец закончит битву: в строю / обездвижен / без сознания\n";
  for (std::int32_t side : {SideAttackers, SideDefenders}) {
    text += std::string(SideTitles[side]) + ":\n";
    const auto& fighters = rosters.Side(side);
    for (std::size_t k = 0; k < fighters.size(); ++k) {
      const TFighterEnd& end = result.Fighters[side][k];
      text += "  " + RosterLine(fighters[k].Name, fighters[k].ClassIndex, fighters[k].Level) +
              ": " + Decimal(end.InFight) + " / " + Decimal(end.Paralysed) + " / " +
              Decimal(end.Unconscious) + "\n";
    }
  }
  return text;
}

std::string FormatExactJson(const TExactResult& result, const TRosters& rosters) {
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
      fighter["side"] = SideKeys[side];
      fighter["name"] = roster[k].Name;
      fighter["in_fight"] = end.InFight;
      fighter["paralysed"] = end.Paralysed;
      fighter["unconscious"] = end.Unconscious;
      fighters.push_back(fighter);
    }
  }
  object["fighters"] = fighters;
  return object.dump(2) + "\n";
}

std::string ExactRefusal(const TExactResult& result, const TRosters& rosters) {
  const std::size_t largest = std::max(rosters.Attackers.size(), rosters.Defenders.size());
  const std::string why =
      largest > static_cast<std::size_t>(MaxExactSide)
          ? "на стороне " + std::to_string(largest) + " бойцов, а точный расчёт берёт не больше " +
                std::to_string(MaxExactSide)
          : "у битвы " + Grouped(result.States) + " состояний, а точный расчёт берёт не больше " +
                Grouped(ExactStateBudget);
  return "--exact: " + why + "; оцените шансы розыгрышем: --odds 100000";
}

int RunExactMode(const TOptions& options, const TRosters& rosters, std::ostream& out,
                 std::ostream& err) {
  const TExactResult result = SolveExact(rosters);
  if (!result.Solved) {
    err << ProgramName << ": " << ExactRefusal(result, rosters) << '\n';
    return ExitBadInput;
  }
  return WriteOutput(
      out, err, options.Json ? FormatExactJson(result, rosters) : FormatExactText(result, rosters));
}

}  // namespace tarvela::cli
