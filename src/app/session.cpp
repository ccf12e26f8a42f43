/*
 * Plays battles into records and keeps the last one shown, from which the saved text, the commands
 * and the links are later built. Run battles, replays and sealed battles all end in Show, which
 * fills the sinks, replaces the last battle and only then calls the listeners. The command and
 * link builders compare teams by name, class and level to decide whether the roster file or the
 * last battle's key still fits. What needs a shown battle throws std::logic_error before there is
 * one.
 */
#include "app/session.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "commands/link.h"
#include "commands/shell_quote.h"
#include "engine/fighter.h"
#include "reports/report_text.h"
#include "rosterfile/files.h"
#include "rosterfile/roster.h"

using tarvela::SideAttackers;
using tarvela::SideDefenders;

namespace {

// The file's whole path, for a command that works from any folder. Paths
// are UTF-8 here, which std::filesystem reads as such only from char8_t.
std::string WholePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(
      std::filesystem::path(std::u8string(path.begin(), path.end())), error);
  // A path that cannot be made absolute is kept as it was given, so naming the file cannot turn a
  // finished open or save into a failure here.
  if (error) return path;
  // The path is tidied by its text alone: /a/b/../x.txt becomes /a/x.txt.
  const std::u8string text = whole.lexically_normal().u8string();
  return std::string(text.begin(), text.end());
}

// The same teams: the same fighters by name, class and level, in the same
// order, whatever health and state a battle has left them in.
bool SameTeams(const tarvela::TRosters& a, const tarvela::TRosters& b) {
  const auto same = [](const std::vector<tarvela::TFighter>& x,
                       const std::vector<tarvela::TFighter>& y) {
    // With both ends given, std::equal compares the lengths too: a team that is only the beginning
    // of the other differs from it, and two empty teams are the same.
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](const tarvela::TFighter& f, const tarvela::TFighter& g) {
                        return f.Name == g.Name && f.ClassIndex == g.ClassIndex &&
                               f.Level == g.Level;
                      });
  };
  return same(a.Attackers, b.Attackers) && same(a.Defenders, b.Defenders);
}

}  // namespace

void TSession::Start(std::uint32_t seed) {
  // Only the generator and the teams change here: the last battle shown and the remembered roster
  // file stay as they were.
  battle_.Source().Seed(seed);
  battle_.ClearSide(SideDefenders);
  battle_.ClearSide(SideAttackers);
}

void TSession::SetOutputs(tarvela::TLineSink* log, tarvela::TLineSink* results) {
  log_ = log;
  results_ = results;
}

void TSession::PlayBattle() {
  tarvela::TBattleRecord battle = tarvela::RecordBattle(battle_);
  // The teams are read after the battle has been played. SameTeams ignores health and state, so
  // they still match the current teams until a fighter is changed, added, removed or moved.
  Show(std::move(battle), battle_.Rosters());
}

void TSession::ReplayBattle(const tarvela::TBattleKey& key) {
  // A battle of its own on the same teams: the run's generator is not
  // touched, so the next «НАЧАТЬ» plays what it would have played.
  tarvela::TRosters rosters = Rosters();
  tarvela::TBattleRecord battle = tarvela::RecordBattle(rosters, key);
  Show(std::move(battle), std::move(rosters));
}

std::vector<std::string> TSession::PlaySealedBattle(const tarvela::TSealedBattle& battle) {
  return ShowSealed(battle, true);
}

std::vector<std::string> TSession::ReplaySealedBattle(const tarvela::TSealedBattle& battle) {
  return ShowSealed(battle, false);
}

std::vector<std::string> TSession::ShowSealed(const tarvela::TSealedBattle& battle, bool run) {
  // Other teams in place are the caller's mistake, not bad input, hence logic_error. The test
  // compares name, class, level and order, and comes before anything is played.
  if (!SameTeams(battle.Rosters, Rosters())) {
    throw std::logic_error("a sealed battle is played with its own teams in place");
  }
  // This throws for a battle that does not check, so it must stay ahead of SeekRun and Show: the
  // generator, the sinks and the last battle are then untouched.
  const std::uint32_t seed = tarvela::RevealedSeed(battle);
  std::vector<std::string> verdict = tarvela::VerdictLines(battle, seed);
  // The battle of the seed as `--seed SEED` plays it: as the run's next,
  // the run going on after it as after any battle of its key, or on a
  // battle of its own.
  const tarvela::TBattleKey key{seed, 0};
  tarvela::TRosters rosters = Rosters();
  tarvela::TBattleRecord record;
  if (run) {
    SeekRun(key);
    record = tarvela::RecordBattle(battle_);
  } else {
    record = tarvela::RecordBattle(rosters, key);
  }
  Show(std::move(record), std::move(rosters), battle);
  return verdict;
}

void TSession::Show(tarvela::TBattleRecord battle, tarvela::TRosters rosters,
                    std::optional<tarvela::TSealedBattle> sealed) {
  const auto write = [](tarvela::TLineSink* sink, const std::vector<std::string>& lines) {
    if (!sink) return;
    sink->Clear();
    for (const std::string& line : lines) sink->Append(line);
  };
  write(log_, battle.Log);
  write(results_, battle.Results);
  // Braced initialisers are evaluated left to right, so the key is read before the log and results
  // are moved out of the record. The sinks are written above for the same reason, and the
  // listeners are called below because they may read LastBattle.
  lastBattle_ = TShownBattle{battle.Key(), std::move(rosters), std::move(battle.Log),
                             std::move(battle.Results), std::move(sealed)};
  // A listener may leave while it hears, so the list is walked as a copy.
  const auto listeners = listeners_;
  for (const auto& [id, battleShown] : listeners) battleShown();
}

const TSession::TShownBattle& TSession::Shown() const {
  if (!lastBattle_) throw std::logic_error("no battle has been shown yet");
  return *lastBattle_;
}

std::string TSession::LastBattleText() const {
  const TShownBattle& battle = Shown();
  return tarvela::BattleText(battle.Log, battle.Results);
}

std::string TSession::SavedBattleText() const {
  return "Битва " + Shown().Key.Text() + "; сыграть её снова: " + ReplayCommand() + "\n" +
         LastBattleText();
}

const tarvela::TRosters& TSession::OpenRoster(const std::string& path,
                                              std::optional<std::string> knownAs) {
  tarvela::TRosters rosters = tarvela::ReadRosterFile(path, tarvela::EFileKinds::RegularOnly);
  // The file has been read whole and checked: nothing below can refuse it.
  battle_.PlaceRosters(rosters);
  rosterFile_.emplace(knownAs ? std::move(*knownAs) : WholePath(path), std::move(rosters));
  // The reference points into rosterFile_, so it holds only until the next open or save replaces
  // the pair.
  return rosterFile_->second;
}

void TSession::SaveRoster(const std::string& path, std::optional<std::string> knownAs) {
  // One copy is both written and remembered, so the teams CliCommand compares with are the ones
  // the file received.
  tarvela::TRosters rosters = Rosters();
  tarvela::WriteRosterFile(path, rosters);
  // Reached only when the write did not throw: after a failed save the commands go on naming the
  // earlier file.
  rosterFile_.emplace(knownAs ? std::move(*knownAs) : WholePath(path), std::move(rosters));
}

void TSession::SaveBattle(const std::string& path) const {
  // The text is built before the write begins, so with no battle shown this throws without
  // touching the file.
  tarvela::WriteFileAtomically(path, SavedBattleText());
}

std::optional<std::string> TSession::RosterFilePath() const {
  if (!rosterFile_) return std::nullopt;
  return rosterFile_->first;
}

std::string TSession::CliCommand(const tarvela::TRosters& rosters, std::string_view tail) const {
  std::string command(CliProgram);
  // Raising one fighter from level 3 to 4 is enough to leave the file out and list every fighter
  // instead, since the file would then give other teams.
  if (rosterFile_ && SameTeams(rosterFile_->second, rosters)) {
    tarvela::AppendOption(command, "-r", "--roster", rosterFile_->first);
  } else {
    for (const tarvela::TFighter& fighter : rosters.Attackers) {
      tarvela::AppendOption(command, "-a", "--attacker", tarvela::FighterArgument(fighter));
    }
    for (const tarvela::TFighter& fighter : rosters.Defenders) {
      tarvela::AppendOption(command, "-d", "--defender", tarvela::FighterArgument(fighter));
    }
  }
  if (!tail.empty()) {
    command += ' ';
    command += tail;
  }
  return command;
}

std::string TSession::ReplayCommand() const {
  // The teams come from the battle as it was kept, not from the current ones, so editing the teams
  // afterwards does not change this command.
  const TShownBattle& battle = Shown();
  return CliCommand(battle.Rosters, "--seed " + battle.Key.Text());
}

std::string TSession::LastBattleLink(std::string_view page) const {
  const TShownBattle& battle = Shown();
  if (battle.Sealed) return tarvela::BattleLink(page, *battle.Sealed);
  return tarvela::BattleLink(page, battle.Rosters, battle.Key);
}

std::optional<std::string> TSession::CommandTooLongNote(std::string_view command) {
  const tarvela::TCommandLength length = tarvela::MeasureForShell(command);
  if (length.Fits()) return std::nullopt;
  return std::string(
             "Команда скопирована целиком, но командная строка не примет её: длина "
             "команды в ") +
         (length.InBytes ? "байтах" : "знаках") + " — " + tarvela::Grouped(length.Length) +
         ", а предел — " + tarvela::Grouped(length.Limit) +
         ". Сохраните состав в файл («Файл» → «Сохранить состав…»): тогда команда назовёт "
         "файл и станет короткой.";
}

std::string TSession::TeamsLink() const {
  const tarvela::TRosters rosters = Rosters();
  std::optional<tarvela::TBattleKey> key;
  // The key is added only while the current teams are the last battle's; after an edit the link
  // carries the teams alone.
  if (lastBattle_ && SameTeams(lastBattle_->Rosters, rosters)) {
    if (lastBattle_->Sealed) return tarvela::LinkFragment(*lastBattle_->Sealed);
    key = lastBattle_->Key;
  }
  // Two empty teams still give a link when the last battle shown was fought by empty teams,
  // because the key is then set.
  if (!key && rosters.Attackers.empty() && rosters.Defenders.empty()) return {};
  return tarvela::LinkFragment(rosters, key);
}

int TSession::Listen(std::function<void()> battleShown) {
  // Numbers start at 1, as the counter is raised before use, and one given up through
  // StopListening is not handed out again.
  listeners_.emplace_back(++lastListener_, std::move(battleShown));
  return lastListener_;
}

void TSession::StopListening(int listener) {
  // A number that is not in the list removes nothing.
  std::erase_if(listeners_, [listener](const auto& entry) { return entry.first == listener; });
}
