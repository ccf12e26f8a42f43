// How much the window adds to a battle. 200 vampires of level "ВК" against
// 200 more write about 6,000 log lines inside one click on "НАЧАТЬ". The
// click, through the dispatch, is measured against the floor under it:
// the same battle (same seed, same teams) through the engine alone into
// line lists, then its log and its report each set into the same text box
// in one go. The counter `ratio` is the first time over the second; the
// target is at most 1.5.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <string>

#include "app/form1.h"
#include "engine/battle.h"
#include "toolkit/application.h"
#include "toolkit/qt/native.h"

namespace {

constexpr std::uint32_t Seed = 20240601;

using Clock = std::chrono::steady_clock;

void FillTeams() {
  Form1->ComboBox1->SetItemIndex(2);  // вампир
  Form1->ComboBox2->SetItemIndex(0);  // ВК
  Form1->ComboBox3->SetItemIndex(2);
  Form1->ComboBox4->SetItemIndex(0);
  for (int i = 1; i <= tarvela::MaxFighters; ++i) {
    Form1->Edit1->SetText("Упырь " + std::to_string(i));
    Form1->Button1->Click();
    Form1->Edit2->SetText("Вурдалак " + std::to_string(i));
    Form1->Button5->Click();
  }
}

void SetText(TMemo* memo, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  Native(*memo)->setPlainText(QString::fromStdString(text));
}

void BM_BattleButtonAgainstEngine(benchmark::State& state) {
  tarvela::TBattle alone;
  alone.PlaceRosters(Form1->Battle().Rosters());
  tarvela::TLineList log;
  tarvela::TLineList results;
  alone.SetOutputs(&log, &results);

  Clock::duration window{};
  Clock::duration floor{};
  for (auto _ : state) {
    Form1->Battle().Source().Seed(Seed);
    const auto start = Clock::now();
    Form1->Button6->Click();
    QApplication::processEvents();
    const auto clicked = Clock::now();

    alone.Source().Seed(Seed);
    alone.RunBattle();
    SetText(Form1->Memo3, log.Lines);
    SetText(Form1->Memo4, results.Lines);
    QApplication::processEvents();
    const auto set = Clock::now();

    window += clicked - start;
    floor += set - clicked;
  }

  const auto ms = [&](Clock::duration total) {
    return std::chrono::duration<double, std::milli>(total).count() /
           static_cast<double>(state.iterations());
  };
  state.counters["window_ms"] = ms(window);
  state.counters["engine_and_set_ms"] = ms(floor);
  state.counters["ratio"] = ms(window) / ms(floor);
  state.counters["log_lines"] = static_cast<double>(log.Lines.size());
  if (Form1->Memo3->Lines->Count() != static_cast<int>(log.Lines.size())) {
    state.SkipWithError("the window's log differs from the engine's");
  }
}
BENCHMARK(BM_BattleButtonAgainstEngine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication application;
  Application->Initialize();
  Application->CreateForm(&Form1);
  FillTeams();
  Form1->Show();
  Form1->PageControl1->SetActivePage(Form1->TabSheet2);
  QApplication::processEvents();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
