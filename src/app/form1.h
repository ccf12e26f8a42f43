#pragma once

// The main window: the two teams on "Состав", the battle log and the start
// button on "Битва", the report on "Результаты". Its controls come from the
// form description beside it (form1_description.cpp); the class declares
// them and the handlers, and holds the run's session (session.h), which it
// hands to the windows its menu opens.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/memo_sink.h"
#include "app/menu_windows.h"
#include "app/session.h"
#include "engine/battle_key.h"
#include "engine/rosters.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* Owner);
  ~TForm1() override;

  // The controls, bound by name to what the description built.
  TPageControl* PageControl1 = Bind<TPageControl>("PageControl1");
  TTabSheet* TabSheet1 = Bind<TTabSheet>("TabSheet1");
  TTabSheet* TabSheet2 = Bind<TTabSheet>("TabSheet2");
  TTabSheet* TabSheet3 = Bind<TTabSheet>("TabSheet3");
  TEdit* Edit1 = Bind<TEdit>("Edit1");
  TLabel* Label1 = Bind<TLabel>("Label1");
  TLabel* Label2 = Bind<TLabel>("Label2");
  TComboBox* ComboBox1 = Bind<TComboBox>("ComboBox1");
  TComboBox* ComboBox2 = Bind<TComboBox>("ComboBox2");
  TLabel* Label3 = Bind<TLabel>("Label3");
  TLabel* Label4 = Bind<TLabel>("Label4");
  TLabel* Label5 = Bind<TLabel>("Label5");
  TLabel* Label6 = Bind<TLabel>("Label6");
  TComboBox* ComboBox4 = Bind<TComboBox>("ComboBox4");
  TComboBox* ComboBox3 = Bind<TComboBox>("ComboBox3");
  TEdit* Edit2 = Bind<TEdit>("Edit2");
  TLabel* Label7 = Bind<TLabel>("Label7");
  TLabel* Label8 = Bind<TLabel>("Label8");
  TMemo* Memo1 = Bind<TMemo>("Memo1");
  TMemo* Memo2 = Bind<TMemo>("Memo2");
  TButton* Button1 = Bind<TButton>("Button1");
  TButton* Button3 = Bind<TButton>("Button3");
  TButton* Button4 = Bind<TButton>("Button4");
  TButton* Button5 = Bind<TButton>("Button5");
  TMemo* Memo3 = Bind<TMemo>("Memo3");
  TButton* Button6 = Bind<TButton>("Button6");
  TMemo* Memo4 = Bind<TMemo>("Memo4");

  // The handlers, bound to their events by the description.
  void Button3Click(TObject* Sender);
  void FormCreate(TObject* Sender);
  void Button4Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button5Click(TObject* Sender);
  void Button6Click(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // A roster file dropped on the window opens as «Открыть состав…» opens it.
  void FormDropFiles(TObject* Sender, const std::vector<std::string>& Files);

  // The main menu's handlers («НАЧАТЬ» in the menu is Button6Click).
  void OpenRosterClick(TObject* Sender);
  void SaveRosterClick(TObject* Sender);
  void SaveBattleClick(TObject* Sender);
  void ExitClick(TObject* Sender);
  void CopyBattleClick(TObject* Sender);
  void CopyLinkClick(TObject* Sender);
  void ReplayClick(TObject* Sender);
  void OddsClick(TObject* Sender);
  void SealClick(TObject* Sender);
  void HelpClick(TObject* Sender);
  void AboutClick(TObject* Sender);

  // The run: its battle, the last battle shown, the roster file. The
  // accessors after it are the session's own, as the program's entry and
  // the window's tests reach them through the window.
  TSession& Session() { return session_; }
  // The battle every click plays.
  tarvela::TKeyedBattle& Battle() { return session_.Battle(); }
  // Both teams as they stand.
  tarvela::TRosters Rosters() const { return session_.Rosters(); }
  const std::optional<TSession::TShownBattle>& LastBattle() const { return session_.LastBattle(); }
  std::string CliCommand(const tarvela::TRosters& rosters, std::string_view tail) const {
    return session_.CliCommand(rosters, tail);
  }
  // Starts the run's sequence at the key instead of the time of day.
  void SeekRun(const tarvela::TBattleKey& key) { session_.SeekRun(key); }

  // --- What the menu works with ---------------------------------------
  // Replaces both teams with the roster file's, listed as if every fighter
  // had been added by hand; a file that cannot be read or is refused is
  // said in a warning box and nothing changes. True when it was opened.
  bool OpenRoster(const std::string& path);
  // Writes both teams to the file at once or not at all; a failure is said
  // in a warning box. True when it was written.
  bool SaveRoster(const std::string& path);
  // Writes the last battle: a line with its key and the command that
  // replays it, then the battle as the command line prints it.
  bool SaveBattle(const std::string& path);
  // Adds the fighters after those the teams hold, listed as if added by
  // hand; a side that would hold more than it may is said in a warning box
  // and nothing is added. True when they were added.
  bool AddFighters(const std::vector<tarvela::TFighter>& attackers,
                   const std::vector<tarvela::TFighter>& defenders);
  // Plays the battle of the key with the current teams into the log and
  // the results page; the run's own sequence goes on where it was.
  void ReplayBattle(const tarvela::TBattleKey& key) { session_.ReplayBattle(key); }

  // The secondary windows, made on first use; null before.
  TReplayForm* ReplayForm() const { return windows_.Replay(); }
  TOddsForm* OddsForm() const { return windows_.Odds(); }
  THelpForm* HelpForm() const { return windows_.Help(); }
  TSealForm* SealForm() const { return windows_.Seal(); }

 private:
  // Adds the fighter that a side's name field and selectors describe, or
  // says in a warning box why not and adds nothing.
  void AddFighter(std::int32_t side, TEdit* name, TComboBox* classBox, TComboBox* levelBox,
                  TMemo* roster);
  void ClearTeam(std::int32_t side, TMemo* roster);

  // Says in a box that there is no battle yet; false then.
  bool CheckBattleShown();
  // Tells the application that the link to the window's teams has changed:
  // the teams, or the battle shown.
  void TeamsChanged();

  // The session's battle writes through these into the log and the
  // results page. Members go in the reverse of this order: the menu's
  // windows before the session they work through, the session before the
  // sinks it writes to.
  TMemoSink log_{Memo3};
  TMemoSink results_{Memo4};
  TSession session_;
  TMenuWindows windows_{this, session_};
  int shownListener_;
};

extern TForm1* Form1;

// The window's form description.
extern const TFormDescription Form1Description;
