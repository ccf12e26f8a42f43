#pragma once

// «Повторить битву…»: the key of the last battle and the command line that
// replays it, both ready to copy, and a field for any key, whose battle it
// plays with the current teams into the main window's log and results.

#include "toolkit/controls.h"
#include "toolkit/form.h"

class TForm1;

class TReplayForm : public TForm {
 public:
  // A secondary window of the main window.
  explicit TReplayForm(TForm1* Owner);

  TEdit* LastKeyEdit = Bind<TEdit>("LastKeyEdit");
  TButton* CopyKeyButton = Bind<TButton>("CopyKeyButton");
  TEdit* CommandEdit = Bind<TEdit>("CommandEdit");
  TButton* CopyCommandButton = Bind<TButton>("CopyCommandButton");
  TEdit* KeyEdit = Bind<TEdit>("KeyEdit");
  TButton* PlayButton = Bind<TButton>("PlayButton");

  void CopyKeyButtonClick(TObject* Sender);
  void CopyCommandButtonClick(TObject* Sender);
  void PlayButtonClick(TObject* Sender);

  // Fills the fields from the main window's last battle.
  void ShowLastBattle();

 private:
  TForm1& main_;
};
