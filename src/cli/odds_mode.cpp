#include "odds_mode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <thread>

#include "engine/seed.h"
#include "engine/text.h"
#include "exit_codes.h"
#include "interrupt.h"
#include "rosterfile/input_error.h"

namespace tarvela::cli {

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::string_view SideTitles[2] = {"Атакующие", "Защищающиеся"};
constexpr std::string_view SideKeys[2] = {"attackers", "defenders"};

// A number with `digits` decimals and a decimal comma, as Russian writes it.
std::string Decimal(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  std::string result = text;
  std::replace(result.begin(), result.end(), '.', ',');
  return result;
}

std::string Percent(double rate) { return Decimal(rate * 100.0, 2) + " %"; }

std::string WinsLine(const TOddsResult& result, std::int32_t side) {
  const std::uint64_t wins = side == SideAttackers ? result.AttackersWon : result.DefendersWon;
  const TInterval interval = WilsonInterval(wins, result.Battles);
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

double InFightRate(const TOddsResult& result, std::int32_t side, std::size_t k) {
  return result.Rate(result.InFight[side][k]);
}

// h:mm:ss or m:ss.
std::string Clock(double seconds) {
  const auto total = static_cast<std::int64_t>(std::ceil(std::max(0.0, seconds)));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                  static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(total / 60),
                  static_cast<long long>(total % 60));
  }
  return text;
}

// The bar on a terminal's stderr: drawn from half a second on, redrawn in
// place, wiped at the end.
class TProgressBar {
 public:
  TProgressBar(std::ostream& err, bool terminal, std::uint64_t battles)
      : err_(err), terminal_(terminal), battles_(battles), start_(TClock::now()) {}

  void Show(std::uint64_t done) {
    if (!terminal_) return;
    const double elapsed = std::chrono::duration<double>(TClock::now() - start_).count();
    if (elapsed < 0.5 || done >= battles_) return;
    constexpr int Width = 30;
    const double share = static_cast<double>(done) / static_cast<double>(battles_);
    const int filled = static_cast<int>(share * Width);
    const double rate = static_cast<double>(done) / elapsed;
    std::string line = "\r[" + std::string(filled, '#') + std::string(Width - filled, '.') + "] " +
                       Decimal(share * 100.0, 1) + " %, " +
                       std::to_string(static_cast<std::uint64_t>(rate)) + " битв/с, осталось ";
    line += rate > 0 ? Clock(static_cast<double>(battles_ - done) / rate) : "?";
    err_ << line << "\x1b[K" << std::flush;
    drawn_ = true;
  }

  void Wipe() {
    if (drawn_) err_ << "\r\x1b[K" << std::flush;
    drawn_ = false;
  }

 private:
  std::ostream& err_;
  bool terminal_;
  std::uint64_t battles_;
  TClock::time_point start_;
  bool drawn_ = false;
};

}  // namespace

std::string ShellQuote(std::string_view word) {
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Letters of other scripts are UTF-8 bytes from 0x80 on, which no shell
    // reads specially.
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') ||
           std::string_view("_-+=/.,:@%").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ReplayCommand(std::string_view program, const TOptions& options, std::uint32_t seed) {
  std::string command = ShellQuote(program);
  const auto add = [&command](std::string_view shortName, std::string_view longName,
                              std::string_view value) {
    // A value that starts with '-' would be read as an option of its own.
    command += ' ';
    if (value.starts_with('-')) {
      std::string word(longName);
      word += '=';
      word += value;
      command += ShellQuote(word);
    } else {
      command += shortName;
      command += ' ';
      command += ShellQuote(value);
    }
  };
  if (options.RosterFile) add("-r", "--roster", *options.RosterFile);
  for (const std::string& text : options.Attackers) add("-a", "--attacker", text);
  for (const std::string& text : options.Defenders) add("-d", "--defender", text);
  return command + " --seed " + std::to_string(seed);
}

std::string FormatOddsText(const TOddsResult& result, const TRosters& rosters,
                           std::string_view replay) {
  std::string text;
  if (result.Partial) {
    text += "Расчёт прерван: сыграно " + std::to_string(result.Battles) + " битв из " +
            std::to_string(result.Requested) + "; цифры ниже — только по сыгранным.\n";
  }
  text += "Битв: " + std::to_string(result.Battles) + " (зёрна с " + std::to_string(result.Seed) +
          " по " +
          std::to_string(OddsSeed(result.Seed, std::max<std::uint64_t>(result.Requested, 1) - 1)) +
          ")\n";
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
  const std::string lead = result.AttackersWon == result.DefendersWon
                               ? "Стороны побеждают одинаково часто"
                               : "Реже побеждают " + underdog;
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
  object["underdog_seed"] =
      result.UnderdogSeed ? nlohmann::ordered_json(*result.UnderdogSeed) : nlohmann::ordered_json();
  if (result.Partial) {
    object["partial"] = true;
    object["requested"] = result.Requested;
  }
  return object.dump(2) + "\n";
}

int RunOddsMode(const TOptions& options, const TRosters& rosters, std::ostream& out,
                std::ostream& err, const TOddsSetting& setting) {
  // Ctrl-C is caught before anything is said, so that it never ends the
  // program unreported once the run is announced.
  std::optional<TInterruptGuard> guard;
  if (setting.CatchInterrupt) guard.emplace();

  TOddsOptions odds;
  odds.Seed = options.Seed ? *options.Seed : TimeOfDaySeed();
  if (!options.Seed) {
    err << ProgramName << ": зерно " << odds.Seed << "; повторить этот расчёт: --seed " << odds.Seed
        << std::endl;
  }
  odds.Battles = *options.Odds;
  odds.Jobs = options.Jobs ? *options.Jobs : setting.DefaultJobs;
  if (guard) odds.Cancel = &TInterruptGuard::Interrupted();
  TProgressBar bar(err, setting.ErrIsTerminal, odds.Battles);
  odds.Progress = [&bar](std::uint64_t done) { bar.Show(done); };

  const TOddsResult result = RunOdds(rosters, odds);
  bar.Wipe();

  const std::string report =
      options.Json
          ? FormatOddsJson(result, rosters)
          : FormatOddsText(result, rosters,
                           result.UnderdogSeed
                               ? ReplayCommand(setting.Program, options, *result.UnderdogSeed)
                               : std::string());
  out << report << std::flush;
  if (!out) {
    err << ProgramName << ": не удалось записать вывод в stdout\n";
    return ExitOutputFailed;
  }
  return result.Partial ? ExitInterrupted : ExitOk;
}

}  // namespace tarvela::cli
