#pragma once

// The run the windows show: its battle on a generator that keys every
// battle, the last battle shown with its key and its text, the roster file
// last opened or saved, and the commands that play the same battles on the
// command line. The main window holds one for its whole life and hands it
// to the windows its menu opens; each of them reads and plays through it,
// so no window reaches into another. It is plain C++: each battle is
// played into a record, whose lines go to the line sinks the main window
// attaches, and a window that must hear of each battle shown leaves a
// callback with the session.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/battle.h"
#include "engine/battle_key.h"
#include "engine/battle_record.h"
#include "engine/rosters.h"
#include "seal/sealed_battle.h"

// The command line's program, as the commands the windows show name it.
inline constexpr std::string_view CliProgram = "tarvela-battles-cli";

class TSession {
 public:
  TSession() = default;
  // Windows hold on to the session they were handed.
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // Seeds the run's sequence and empties both teams, the defenders first.
  void Start(std::uint32_t seed);
  // Starts the run's sequence at the key instead.
  void SeekRun(const tarvela::TBattleKey& key) { battle_.Source().Seek(key); }

  // Where the battle writes its log and its results; null writes nowhere.
  // The session keeps the last battle's lines whatever is attached.
  void SetOutputs(tarvela::TLineSink* log, tarvela::TLineSink* results);

  // The battle every «НАЧАТЬ» plays, with both teams in it.
  tarvela::TKeyedBattle& Battle() { return battle_; }
  const tarvela::TKeyedBattle& Battle() const { return battle_; }
  tarvela::TRosters Rosters() const { return battle_.Rosters(); }
  // The key of the battle the run would play next.
  tarvela::TBattleKey NextKey() { return battle_.Source().Key(); }

  // Plays the run's next battle and shows it.
  void PlayBattle();
  // Plays the battle of the key with the current teams and shows it; the
  // run's own sequence goes on where it was.
  void ReplayBattle(const tarvela::TBattleKey& key);
  // Check the sealed battle (RevealedSeed) and play the battle of the seed
  // it reveals, its teams being the current ones, and show it as that
  // sealed battle (its link the sealed battle's), returning its verdict:
  // as the run's next battle, or as a replay that leaves the run where it
  // was. Throw TInputError for a battle that does not check, and then play
  // nothing.
  std::vector<std::string> PlaySealedBattle(const tarvela::TSealedBattle& battle);
  std::vector<std::string> ReplaySealedBattle(const tarvela::TSealedBattle& battle);

  // The last battle shown in the log and on the results page.
  struct TShownBattle {
    tarvela::TBattleKey Key;
    tarvela::TRosters Rosters;
    std::vector<std::string> Log;
    std::vector<std::string> Results;
    // The sealed battle it is, checked; none for a battle of the run or a
    // replay.
    std::optional<tarvela::TSealedBattle> Sealed;
  };
  const std::optional<TShownBattle>& LastBattle() const { return lastBattle_; }
  // The last battle as the command line prints it. Only with a battle shown.
  std::string LastBattleText() const;
  // A line with the last battle's key and the command that replays it,
  // then LastBattleText: what «Сохранить битву…» writes.
  std::string SavedBattleText() const;

  // --- Roster files ---------------------------------------------------
  // The commands name the file opened or saved by its whole path, or by
  // `knownAs` where the user knows it by another name (a page's file,
  // known by the name it was picked or downloaded under).
  //
  // Reads the file and puts its teams in place of both teams; throws
  // TInputError, naming the file, and then changes nothing.
  const tarvela::TRosters& OpenRoster(const std::string& path,
                                      std::optional<std::string> knownAs = std::nullopt);
  // Writes both teams to the file at once or not at all; throws TSaveError.
  void SaveRoster(const std::string& path, std::optional<std::string> knownAs = std::nullopt);
  // Writes SavedBattleText at once or not at all; throws TSaveError.
  void SaveBattle(const std::string& path) const;
  // The roster file last opened or saved, as the commands name it; null
  // before.
  std::optional<std::string> RosterFilePath() const;

  // --- Commands -------------------------------------------------------
  // The command line that plays with these teams, `tail` after the teams
  // ("--seed 42+7"): the roster file when the teams are still the ones it
  // held, else every fighter as -a and -d.
  std::string CliCommand(const tarvela::TRosters& rosters, std::string_view tail) const;
  // The command that plays the last battle again. Only with a battle shown.
  std::string ReplayCommand() const;
  // The link that opens the last battle's teams and plays it, at the page
  // `page` (an address without '#'): a sealed battle's own link for a
  // sealed battle. Only with a battle shown.
  std::string LastBattleLink(std::string_view page) const;
  // What a window says once it has copied a command whole that is longer
  // than the platform's shell takes, and how to make it short; none when
  // the shell takes it.
  static std::optional<std::string> CommandTooLongNote(std::string_view command);
  // The part after '#' of a link to the teams as they stand, with the last
  // battle's key while they are still that battle's teams, so that it
  // plays the battle shown (a sealed battle's link for a sealed battle);
  // "" when there are no fighters and no battle.
  std::string TeamsLink() const;

  // --- Listeners ------------------------------------------------------
  // `battleShown` is called each time a battle has been written to the log
  // and the results page, played by the run or replayed from its key, with
  // LastBattle already holding it; until StopListening is given the number
  // Listen returns, which its owner must do before it is gone.
  int Listen(std::function<void()> battleShown);
  void StopListening(int listener);

 private:
  // Writes the battle into the window's sinks and keeps it as the last one,
  // as the sealed battle it is when it is one.
  void Show(tarvela::TBattleRecord battle, tarvela::TRosters rosters,
            std::optional<tarvela::TSealedBattle> sealed = std::nullopt);
  std::vector<std::string> ShowSealed(const tarvela::TSealedBattle& battle, bool run);
  const TShownBattle& Shown() const;

  tarvela::TKeyedBattle battle_;
  tarvela::TLineSink* log_ = nullptr;
  tarvela::TLineSink* results_ = nullptr;
  std::optional<TShownBattle> lastBattle_;
  // The roster file last opened or saved, as the commands name it, and
  // the teams it then held.
  std::optional<std::pair<std::string, tarvela::TRosters>> rosterFile_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int lastListener_ = 0;
};
