#pragma once

// The main window: the two teams on "Состав", the battle log and the start
// button on "Битва", the report on "Результаты". Its controls come from the
// form description beside it (form1_description.cpp); the class declares
// them and the handlers, and holds the one battle of the program's run.

#include <cstdint>

#include "app/memo_sink.h"
#include "engine/battle.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* Owner);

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

  // The battle every click plays; tests reseed it to replay a battle.
  tarvela::TBattle& Battle() { return battle_; }

 private:
  // Adds the fighter that a side's name field and selectors describe, or
  // says in a warning box why not and adds nothing.
  void AddFighter(std::int32_t side, TEdit* name, TComboBox* classBox, TComboBox* levelBox,
                  TMemo* roster);
  void ClearTeam(std::int32_t side, TMemo* roster);

  tarvela::TBattle battle_;
  TMemoSink log_{Memo3};
  TMemoSink results_{Memo4};
};

extern TForm1* Form1;

// The window's form description.
extern const TFormDescription Form1Description;
