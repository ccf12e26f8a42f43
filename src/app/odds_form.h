#pragma once

// «Шансы на победу…»: N battles of the current teams played in the
// background (jobs/jobs.h: the odds runner's threads on the desktop, Web
// Workers in a page) while the main window stays at the user's disposal. A timer on the window's
// thread follows the run: the progress bar and the time left, then the report as the command line
// writes it, its pictures and the command that gives the same figures. «Остановить» keeps the
// battles played so far, marked as partial; closing the window stops the run. Where the teams are
// small enough, the battle is also solved exactly, in a job of its own, and its true chances join
// the estimate when they come; the estimate never waits for them. «Остановить», closing the window
// and quitting stop the solve too, at once.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "app/session.h"
#include "engine/exact.h"
#include "engine/odds.h"
#include "engine/rosters.h"
#include "jobs/jobs.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"

// The most battles one run plays.
inline constexpr std::uint64_t MaxWindowOddsBattles = 10'000'000;

class TOddsForm : public TForm {
 public:
  // A secondary window of the main window, on the run's session.
  TOddsForm(TComponent* Owner, TSession& session);
  ~TOddsForm() override;

  TEdit* BattlesEdit = Bind<TEdit>("BattlesEdit");
  TEdit* SeedEdit = Bind<TEdit>("SeedEdit");
  TButton* StartButton = Bind<TButton>("StartButton");
  TButton* StopButton = Bind<TButton>("StopButton");
  TButton* ShowBattleButton = Bind<TButton>("ShowBattleButton");
  TProgressBar* ProgressBar = Bind<TProgressBar>("ProgressBar");
  TLabel* StatusLabel = Bind<TLabel>("StatusLabel");
  TMemo* ReportMemo = Bind<TMemo>("ReportMemo");
  TPaintBox* Chart = Bind<TPaintBox>("Chart");
  TEdit* CommandEdit = Bind<TEdit>("CommandEdit");
  TButton* CopyCommandButton = Bind<TButton>("CopyCommandButton");

  void StartButtonClick(TObject* Sender);
  void StopButtonClick(TObject* Sender);
  void ShowBattleButtonClick(TObject* Sender);
  void CopyCommandButtonClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

  // Until both the battles and the exact solve have ended.
  bool Running() const { return odds_.Busy() || solve_.Busy(); }
  // The figures of the last run that has ended, stopped ones included.
  const std::optional<tarvela::TOddsResult>& Result() const { return result_; }
  // Its exact chances, when the battle was small enough to solve and the
  // solve was not stopped.
  const std::optional<tarvela::TExactResult>& Exact() const { return exact_; }

 private:
  // The timer's look at the workers: the progress so far, and the report
  // once they are done.
  void Poll();
  void Stop();
  void Finish();
  void ShowEstimate();
  void ShowReport();
  // Whether the command shown gives the figures shown: always for a whole
  // run, and for a stopped one whose battles are the run's first ones.
  bool SameFiguresCommand() const;
  void ShowStatus();
  void Paint(TPaintBox* Sender, TCanvas& Canvas);

  TSession& session_;
  // The window that opened this one, raised to show a battle.
  TForm* const ownerWindow_;
  TTimer timer_;
  tarvela::TOddsJob odds_;
  tarvela::TExactJob solve_;
  bool stopping_ = false;       // the run was asked to stop
  bool solveStopping_ = false;  // and the solve too
  bool estimateShown_ = false;  // the run's estimate is in the report
  bool exactStopped_ = false;
  std::chrono::steady_clock::time_point started_;
  std::uint64_t requested_ = 0;
  // The run's teams, taken when it starts.
  tarvela::TRosters rosters_;
  std::optional<tarvela::TOddsResult> result_;
  std::optional<tarvela::TExactResult> exact_;
  tarvela::TRosters resultRosters_;
  // The command «Те же цифры» gives: its teams and what follows them.
  tarvela::TRosters commandRosters_;
  std::string commandTail_;
  void ShowCommand(const tarvela::TRosters& rosters, std::string tail);
};
