// The page's test build: the shipped program with this hook linked in,
// which gives the window's tests what the program holds and no page shows
// (its teams, the run's key, the clicks on its buttons) and catches its
// message boxes and file dialogs as the desktop hands' seams do. The tests
// reach it as `Module.tarvelaTest...` through the driver's scripts; the
// shipped site has none of it.
//
// Every answer is JSON text, and every text in it is the program's UTF-8.

#include <emscripten/bind.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/form1.h"
#include "app/odds_form.h"
#include "toolkit/dialogs.h"
#include "toolkit/message_box.h"

namespace {

using nlohmann::json;

struct THook {
  std::vector<TMessageBox> Boxes;
  std::vector<TFileDialog> Dialogs;
  // Whether the browser's own dialog answers (a picked file, a download),
  // or every dialog is cancelled.
  bool Answering = false;
  std::map<TButton*, TNotifyEvent> Saved;
  std::map<std::string, int> Clicks;
  // What the browser's dialogs wait for since the tests last looked: a
  // file for the picker, a download to be taken; and the files the
  // picker has answered.
  bool OpenWaiting = false;
  bool SaveWaiting = false;
  int Answered = 0;
};

THook& Hook() {
  static THook hook;
  return hook;
}

// A picker answers only after its handler has ended, by running the same
// command again with the file: the dialog is the user's once, when it
// first opens.
std::optional<std::string> CatchDialog(const TFileDialog& dialog) {
  THook& hook = Hook();
  if (!hook.Answering) {
    hook.Dialogs.push_back(dialog);
    return std::nullopt;
  }
  std::optional<std::string> answer = ShowStandardFileDialog(nullptr, dialog);
  if (dialog.Kind == TFileDialogKind::Save) {
    hook.Dialogs.push_back(dialog);
    hook.SaveWaiting = answer.has_value();
  } else if (!answer) {
    hook.Dialogs.push_back(dialog);
    hook.OpenWaiting = true;
  } else {
    ++hook.Answered;
  }
  return answer;
}

// In place before the program's window opens, as the desktop hands' are.
const bool Installed = [] {
  SetMessageBoxSeam([](const TMessageBox& box) { Hook().Boxes.push_back(box); });
  SetFileDialogSeam(CatchDialog);
  return true;
}();

const char* TypeName(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return "warning";
    case TMsgDlgType::mtError:
      return "error";
    case TMsgDlgType::mtInformation:
      break;
  }
  return "information";
}

std::string TakeBoxes() {
  json boxes = json::array();
  for (const TMessageBox& box : std::exchange(Hook().Boxes, {})) {
    boxes.push_back({{"type", TypeName(box.Type)}, {"caption", box.Caption}, {"text", box.Text}});
  }
  return boxes.dump();
}

std::string TakeDialogs() {
  json dialogs = json::array();
  for (const TFileDialog& dialog : std::exchange(Hook().Dialogs, {})) {
    dialogs.push_back({{"save", dialog.Kind == TFileDialogKind::Save},
                       {"title", dialog.Title},
                       {"filter", dialog.Filter},
                       {"defaultExt", dialog.DefaultExt},
                       {"fileName", dialog.FileName}});
  }
  return dialogs.dump();
}

void AnswerDialogs(bool answering) { Hook().Answering = answering; }

std::string Waiting() {
  THook& hook = Hook();
  const json waiting = {{"open", std::exchange(hook.OpenWaiting, false)},
                        {"save", std::exchange(hook.SaveWaiting, false)},
                        {"answered", hook.Answered}};
  return waiting.dump();
}

json Side(const std::vector<tarvela::TFighter>& fighters) {
  json side = json::array();
  for (const tarvela::TFighter& fighter : fighters) {
    side.push_back(
        {fighter.Name, fighter.ClassIndex, fighter.Level, fighter.Health, fighter.Active});
  }
  return side;
}

std::string Teams() {
  const tarvela::TRosters teams = Form1->Rosters();
  return json{{"attackers", Side(teams.Attackers)}, {"defenders", Side(teams.Defenders)}}.dump();
}

std::string RunKey() {
  const tarvela::TBattleKey key = Form1->Battle().Source().Key();
  return json{{"seed", key.Seed}, {"draws", key.Draws}}.dump();
}

// The key as text, which JavaScript's numbers hold only up to 2^53.
void SeekRun(const std::string& key) {
  const json read = json::parse(key);
  Form1->SeekRun({read.at("seed").get<std::uint32_t>(), read.at("draws").get<std::uint64_t>()});
}

void StopCounting() {
  THook& hook = Hook();
  for (auto& [button, handler] : hook.Saved) button->OnClick = handler;
  hook.Saved.clear();
  hook.Clicks.clear();
}

void CountClicks() {
  StopCounting();
  for (const TControlDescription& entry : Form1Description.Controls) {
    auto* button = dynamic_cast<TButton*>(Form1->FindComponent(entry.Name));
    if (button == nullptr) continue;
    Hook().Saved[button] = button->OnClick;
    button->OnClick = [button](TObject* sender) {
      ++Hook().Clicks[sender == button ? button->Name() : "(another sender)"];
    };
  }
}

std::string TakeClicks() { return json(std::exchange(Hook().Clicks, {})).dump(); }

// The program as started with these arguments, as the desktop hands start
// it; a refusal's text, or "" when they were taken.
std::string StartWith(const std::string& arguments) {
  try {
    ApplyStartOptions(*Form1,
                      ParseStartOptions(json::parse(arguments).get<std::vector<std::string>>()));
  } catch (const std::exception& refused) {
    return refused.what();
  }
  return {};
}

// A file of the machine's, put at the same path in the page's own files,
// for a start with a roster file: a page's address can name none.
void PutFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The window as it opens, as the desktop hands make it again between
// tests: both teams and every text box empty, the selectors on their first
// items, "Состав" in front, nothing caught, every button and dialog the
// user's again.
void Reset() {
  StopCounting();
  THook& hook = Hook();
  hook.Answering = false;
  hook.Boxes.clear();
  hook.Dialogs.clear();
  Form1->PageControl1->SetActivePage(Form1->TabSheet1);
  Form1->Button3->Click();
  Form1->Button4->Click();
  for (TEdit* edit : {Form1->Edit1, Form1->Edit2}) edit->SetText("");
  for (TComboBox* box : {Form1->ComboBox1, Form1->ComboBox2, Form1->ComboBox3, Form1->ComboBox4}) {
    box->SetItemIndex(0);
  }
  for (TMemo* memo : {Form1->Memo3, Form1->Memo4}) memo->Clear();
  hook.Boxes.clear();
}

// A caption as the page shows it: without the '&' before its access key.
std::string Shown(std::string_view caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

// The menu that holds the main window's item of that name and the item,
// by the captions the page shows; {} for no such item.
std::string MenuItem(const std::string& name) {
  for (const TMenuItemDescription& item : Form1Description.Menu) {
    if (item.Name != name || item.Parent.empty()) continue;
    for (const TMenuItemDescription& menu : Form1Description.Menu) {
      if (menu.Name == item.Parent) {
        return json{{"menu", Shown(menu.Caption)}, {"item", Shown(item.Caption)}}.dump();
      }
    }
  }
  return "{}";
}

json Figures(const tarvela::TOddsResult& result) {
  json played = json::array();
  for (const tarvela::TBattleRange& range : result.Played)
    played.push_back({range.First, range.End});
  return {{"attackersWon", result.AttackersWon},
          {"defendersWon", result.DefendersWon},
          {"turnsTotal", result.TurnsTotal},
          {"turnsMax", result.TurnsMax},
          {"turnsHistogram", result.TurnsHistogram},
          {"inFight", result.InFight},
          {"seed", result.Seed},
          {"requested", result.Requested},
          {"battles", result.Battles},
          {"partial", result.Partial},
          {"played", played},
          {"underdogSide", result.UnderdogSide},
          {"underdogSeed", result.UnderdogSeed ? json(*result.UnderdogSeed) : json()}};
}

json Figures(const tarvela::TExactResult& exact) {
  json fighters = json::array();
  for (const auto& side : exact.Fighters) {
    json ends = json::array();
    for (const tarvela::TFighterEnd& end : side) {
      ends.push_back({end.InFight, end.Paralysed, end.Unconscious});
    }
    fighters.push_back(ends);
  }
  return {{"solved", exact.Solved},
          {"cancelled", exact.Cancelled},
          {"draws", static_cast<int>(exact.Draws)},
          {"states", exact.States},
          {"reached", exact.Reached},
          {"attackersWin", exact.AttackersWin},
          {"defendersWin", exact.DefendersWin},
          {"turnsMean", exact.TurnsMean},
          {"fighters", fighters}};
}

// The odds window's run and its figures, whole, as the desktop hands read
// them from the window.
std::string Odds() {
  const TOddsForm* odds = Form1->OddsForm();
  json run = {{"running", odds != nullptr && odds->Running()}};
  if (odds != nullptr && odds->Result()) run["result"] = Figures(*odds->Result());
  if (odds != nullptr && odds->Exact()) run["exact"] = Figures(*odds->Exact());
  return run.dump();
}

}  // namespace

EMSCRIPTEN_BINDINGS(tarvela_test_hook) {
  emscripten::function("tarvelaTestTakeBoxes", &TakeBoxes);
  emscripten::function("tarvelaTestTakeDialogs", &TakeDialogs);
  emscripten::function("tarvelaTestAnswerDialogs", &AnswerDialogs);
  emscripten::function("tarvelaTestWaiting", &Waiting);
  emscripten::function("tarvelaTestTeams", &Teams);
  emscripten::function("tarvelaTestRunKey", &RunKey);
  emscripten::function("tarvelaTestSeekRun", &SeekRun);
  emscripten::function("tarvelaTestCountClicks", &CountClicks);
  emscripten::function("tarvelaTestTakeClicks", &TakeClicks);
  emscripten::function("tarvelaTestStartWith", &StartWith);
  emscripten::function("tarvelaTestPutFile", &PutFile);
  emscripten::function("tarvelaTestReset", &Reset);
  emscripten::function("tarvelaTestMenuItem", &MenuItem);
  emscripten::function("tarvelaTestOdds", &Odds);
}
