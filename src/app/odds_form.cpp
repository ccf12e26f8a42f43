#include "app/odds_form.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/odds_chart.h"
#include "engine/text.h"
#include "input/count.h"
#include "input/input_error.h"
#include "reports/exact_report.h"
#include "reports/odds_report.h"
#include "reports/report_text.h"
#include "toolkit/dialogs.h"
#include "toolkit/message_box.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr TFontDescription Font{.Name = "MS Sans Serif", .Height = -13};
constexpr TFontDescription ReportFont{.Name = "MS Sans Serif", .Height = -12};

using enum TControlKind;

// clang-format off
const TControlDescription Controls[] = {
    {.Kind = Label, .Name = "BattlesLabel", .Bounds = {12, 14, 44, 20}, .Caption = "Битв:",
     .FocusControl = "BattlesEdit"},
    {.Kind = Edit, .Name = "BattlesEdit", .Bounds = {58, 10, 110, 24}, .TabOrder = 0,
     .AccessibleName = "Число битв"},
    {.Kind = Label, .Name = "SeedLabel", .Bounds = {182, 14, 52, 20}, .Caption = "Зерно:",
     .FocusControl = "SeedEdit"},
    {.Kind = Edit, .Name = "SeedEdit", .Bounds = {236, 10, 110, 24}, .TabOrder = 1,
     .AccessibleName = "Зерно расчёта"},
    {.Kind = Button, .Name = "StartButton", .Bounds = {360, 8, 110, 28}, .Caption = "Начать",
     .TabOrder = 2, .AccessibleName = "Начать расчёт",
     .OnClick = Handler(&TOddsForm::StartButtonClick)},
    {.Kind = Button, .Name = "StopButton", .Bounds = {478, 8, 110, 28}, .Caption = "Остановить",
     .TabOrder = 3, .AccessibleName = "Остановить расчёт",
     .OnClick = Handler(&TOddsForm::StopButtonClick)},
    {.Kind = Button, .Name = "ShowBattleButton", .Bounds = {596, 8, 180, 28},
     .Caption = "Показать эту битву", .TabOrder = 4,
     .OnClick = Handler(&TOddsForm::ShowBattleButtonClick)},
    {.Kind = ProgressBar, .Name = "ProgressBar", .Bounds = {12, 46, 360, 20},
     .AccessibleName = "Ход расчёта"},
    // Reaching the right edge, as the command's label reaches the bottom:
    // the window fits its content with a margin. Two lines high, for the
    // longest status, a stop's with the exact solve's, which wraps.
    {.Kind = Label, .Name = "StatusLabel", .Bounds = {384, 40, 592, 34}},
    {.Kind = Memo, .Name = "ReportMemo", .Bounds = {12, 76, 470, 500}, .Font = ReportFont,
     .TabOrder = 5, .ScrollBars = TMemo::ssVertical, .ReadOnly = true,
     .AccessibleName = "Отчёт о шансах"},
    {.Kind = PaintBox, .Name = "Chart", .Bounds = {492, 76, 472, 500},
     .AccessibleName = "Графики шансов"},
    {.Kind = Label, .Name = "CommandLabel", .Bounds = {12, 592, 130, 34},
     .Caption = "Те же цифры:", .FocusControl = "CommandEdit"},
    {.Kind = Edit, .Name = "CommandEdit", .Bounds = {144, 588, 700, 24}, .TabOrder = 6,
     .ReadOnly = true, .AccessibleName = "Команда с теми же цифрами"},
    {.Kind = Button, .Name = "CopyCommandButton", .Bounds = {852, 586, 112, 28},
     .Caption = "Копировать", .TabOrder = 7,
     .AccessibleName = "Копировать команду",
     .OnClick = Handler(&TOddsForm::CopyCommandButtonClick)},
};
// clang-format on

const TFormDescription Description{
    .Name = "OddsForm",
    .Caption = "Шансы на победу",
    .Bounds = {200, 120, 976, 626},
    .AutoSize = true,
    .Font = Font,
    .OnClose = Handler(&TOddsForm::FormClose),
    .Controls = Controls,
    .DefaultButton = "StartButton",
    .EscapeCloses = true,
};

// A whole number from `low` to `high`, its digits grouped by threes or not,
// or a message naming the text.
std::optional<std::uint64_t> ReadCount(const std::string& text, std::uint64_t low,
                                       std::uint64_t high, const std::string& field,
                                       std::string& problem) {
  if (const auto value = tarvela::ReadGroupedCount(text, low, high)) return value;
  problem = "В поле «" + field + "» набрано " + tarvela::Quote(text) +
            "; ожидается целое число от " + std::to_string(low) + " до " + std::to_string(high) +
            ".";
  return std::nullopt;
}

// The report's text into the box, one line at a time.
void ShowText(TMemo* memo, const std::string& text) {
  memo->Lines->Clear();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // A last line without a newline is kept, and a newline at the very end adds no empty line:
    // «a\nb\n» gives two lines. A blank line in the middle still comes through as an empty one.
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    memo->Lines->Add(std::string_view(text).substr(start, stop - start));
    start = stop + 1;
  }
}

}  // namespace

// The dynamic_cast leaves ownerWindow_ null when the owner is not a form, which
// ShowBattleButtonClick checks for. StopButton and ShowBattleButton start disabled, as there is no
// run and no result yet.
TOddsForm::TOddsForm(TComponent* Owner, TSession& session)
    : TForm(Owner, Description), session_(session), ownerWindow_(dynamic_cast<TForm*>(Owner)) {
  BattlesEdit->SetText("10000");
  SeedEdit->SetText(std::to_string(session_.NextKey().Seed));
  StopButton->SetEnabled(false);
  ShowBattleButton->SetEnabled(false);
  Chart->OnPaint = [this](TPaintBox* sender, TCanvas& canvas) { Paint(sender, canvas); };
  timer_.SetInterval(100);
  timer_.OnTimer = [this](TObject* /*Sender*/) { Poll(); };
  ShowStatus();
}

TOddsForm::~TOddsForm() { Stop(); }

void TOddsForm::Stop() {
  // Both jobs stop within milliseconds whatever is running, so the joins
  // are prompt.
  odds_.Stop();
  solve_.Stop();
  // Both jobs have been told to stop before either is joined, so they wind down side by side and
  // the wait is not the sum of two.
  odds_.Join();
  solve_.Join();
  timer_.SetEnabled(false);
}

void TOddsForm::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
  if (!Running()) return;
  // Finish after Stop puts the battles played so far into the report, so the figures are there if
  // the window is shown again.
  Stop();
  Finish();
}

void TOddsForm::StartButtonClick(TObject* /*Sender*/) {
  if (Running()) return;
  std::string problem;
  const auto battles = ReadCount(BattlesEdit->Text(), 1, MaxWindowOddsBattles, "Битв", problem);
  const auto seed =
      battles ? ReadCount(SeedEdit->Text(), 0, 4294967295u, "Зерно", problem) : std::nullopt;
  if (!battles || !seed) {
    ShowMessageBox(TMsgDlgType::mtWarning, Caption(), problem);
    return;
  }

  rosters_ = session_.Rosters();
  requested_ = *battles;
  stopping_ = false;
  solveStopping_ = false;
  estimateShown_ = false;
  exactStopped_ = false;
  result_.reset();
  exact_.reset();
  started_ = TClock::now();
  odds_.Start(rosters_, static_cast<std::uint32_t>(*seed), *battles, tarvela::BackgroundWays());
  solve_.Start(rosters_);

  ProgressBar->SetMax(static_cast<int>(requested_));
  ProgressBar->SetPosition(0);
  // «Остановить» first: a «Начать» pressed from the keyboard hands the
  // focus on to it.
  StopButton->SetEnabled(true);
  StartButton->SetEnabled(false);
  ShowBattleButton->SetEnabled(false);
  ReportMemo->Lines->Clear();
  ShowCommand(rosters_,
              "--odds " + std::to_string(requested_) + " --seed " + std::to_string(*seed));
  ShowStatus();
  Chart->Invalidate();
  timer_.SetEnabled(true);
}

void TOddsForm::StopButtonClick(TObject* /*Sender*/) {
  // Asks without waiting: a join here would hold up the window. The timer goes on, and a later
  // Poll sees the jobs end and calls Finish.
  stopping_ = true;
  solveStopping_ = true;
  odds_.Stop();
  solve_.Stop();
}

void TOddsForm::ShowBattleButtonClick(TObject* /*Sender*/) {
  if (!result_ || !result_->UnderdogSeed) return;
  session_.ReplayBattle({*result_->UnderdogSeed, 0});
  // The battle is seen where it is played: the main window comes up, with
  // the battle's sheet in front.
  if (ownerWindow_ != nullptr) ownerWindow_->Show();
}

void TOddsForm::ShowCommand(const tarvela::TRosters& rosters, std::string tail) {
  commandRosters_ = rosters;
  commandTail_ = std::move(tail);
  CommandEdit->SetText(session_.CliCommand(commandRosters_, commandTail_));
}

// The copy is made from the run's teams, whole, whatever the field holds of
// it; a roster saved since names its file.
void TOddsForm::CopyCommandButtonClick(TObject* /*Sender*/) {
  if (commandTail_.empty()) return;
  const std::string command = session_.CliCommand(commandRosters_, commandTail_);
  CommandEdit->SetText(command);
  SetClipboardText(command);
  if (const auto note = TSession::CommandTooLongNote(command)) {
    ShowMessageBox(TMsgDlgType::mtWarning, Caption(), *note);
  }
}

void TOddsForm::Poll() {
  if (!Running()) return;
  ProgressBar->SetPosition(static_cast<int>(std::min(odds_.Done(), requested_)));
  // The estimate is shown as soon as its battles are played; the exact
  // figures join it when they come. A run that failed has nothing for
  // them to stand beside.
  if (odds_.Finished() && !estimateShown_) {
    odds_.Join();
    if (odds_.Error().empty()) {
      ShowEstimate();
    } else {
      // A failed run also ends the solve, so that Finish is reached without waiting for it to
      // complete and can show the error.
      solveStopping_ = true;
      solve_.Stop();
    }
  }
  if (odds_.Finished() && solve_.Finished()) {
    Finish();
  } else {
    ShowStatus();
  }
}

void TOddsForm::ShowStatus() {
  std::string text;
  if (odds_.Busy()) {
    const std::uint64_t done = odds_.Done();
    const double elapsed = std::chrono::duration<double>(TClock::now() - started_).count();
    text = "Сыграно " + std::to_string(done) + " из " + std::to_string(requested_);
    if (stopping_) {
      text += ", останавливается…";
    } else if (done > 0 && elapsed > 0.3) {
      // The first 0.3 seconds give too rough a rate to forecast from. After 4 seconds with 2000 of
      // 10000 played the rate is 500 a second, so the 8000 left take 16 seconds.
      const double rate = static_cast<double>(done) / elapsed;
      text += ", осталось " + tarvela::Clock(static_cast<double>(requested_ - done) / rate);
    }
  } else if (result_) {
    text = !result_->Partial ? "Готово"
           : SameFiguresCommand() ? "Остановлено: цифры по сыгранным битвам"
                                  : "Остановлено: цифры по сыгранным битвам; команда внизу "
                                    "даёт цифры всего расчёта";
    if (solve_.Busy()) {
      // While the number of states is still zero there is nothing to divide by, and the text gives
      // no percentage. 30 swept of 120 reads as 25 %.
      const std::uint64_t states = solve_.States();
      text += solveStopping_ ? "; точный расчёт останавливается…"
              : states > 0   ? "; точные шансы: просчитано " +
                                 std::to_string(solve_.Swept() * 100 / states) + " %"
                           : "; точные шансы считаются…";
    } else if (exactStopped_) {
      text += "; точный расчёт остановлен";
    }
  }
  StatusLabel->SetCaption(text);
}

void TOddsForm::ShowEstimate() {
  odds_.Join();
  estimateShown_ = true;
  result_ = odds_.Result();
  resultRosters_ = rosters_;
  ProgressBar->SetPosition(static_cast<int>(std::min(result_->Battles, requested_)));
  // A stopped run whose battles are the first ones of the run, one after
  // another, is the command line's run of as many battles: the command
  // then gives the figures shown. Otherwise it stays the whole run's, and
  // the status says so.
  if (SameFiguresCommand()) {
    ShowCommand(resultRosters_, "--odds " + std::to_string(result_->Battles) + " --seed " +
                                    std::to_string(result_->Seed));
  }
  ShowReport();
  ShowBattleButton->SetEnabled(result_->UnderdogSeed.has_value());
  Chart->Invalidate();
}

bool TOddsForm::SameFiguresCommand() const {
  if (!result_) return false;
  if (!result_->Partial) return true;
  // One stretch of battles starting at number 0 is what a shorter run would play. Two stretches,
  // or one starting at 500, cannot be expressed by a battle count alone.
  return result_->Played.size() == 1 && result_->Played[0].First == 0;
}

void TOddsForm::ShowReport() {
  const std::string replay =
      result_->UnderdogSeed
          ? session_.CliCommand(resultRosters_, "--seed " + std::to_string(*result_->UnderdogSeed))
          : std::string();
  // The text is rebuilt whole each time: first with the estimate alone, then again from Finish
  // once exact_ is set.
  std::string text = tarvela::FormatOddsText(*result_, resultRosters_, replay);
  if (exact_) text += tarvela::FormatExactBesideOdds(*exact_, resultRosters_);
  ShowText(ReportMemo, text);
  ReportMemo->ShowStart();
}

void TOddsForm::Finish() {
  odds_.Join();
  solve_.Join();
  timer_.SetEnabled(false);
  StartButton->SetEnabled(true);
  StopButton->SetEnabled(false);
  // A failed run has no estimate to show. The timer is already off, so it does not call Poll while
  // the message box is open.
  if (!odds_.Error().empty()) {
    ShowStatus();
    ShowMessageBox(TMsgDlgType::mtWarning, Caption(), tarvela::AsSentence(odds_.Error()));
    return;
  }
  // Closing the window can get here before Poll has shown the estimate.
  if (!estimateShown_) ShowEstimate();
  exact_ = solve_.Result();
  exactStopped_ = solve_.Stopped();
  if (exact_) ShowReport();
  ShowStatus();
  Chart->Invalidate();
}

void TOddsForm::Paint(TPaintBox* Sender, TCanvas& Canvas) {
  TOddsPicture picture;
  picture.Running = Running() && !result_;
  if (result_) {
    // The pointers lead into this form's members and are meant for this one call. Without a result
    // they stay null, and DrawOddsPicture draws its hint.
    picture.Result = &*result_;
    picture.Rosters = &resultRosters_;
    if (exact_) picture.Exact = &*exact_;
  }
  DrawOddsPicture(Canvas, Sender->Width(), Sender->Height(), picture);
}
