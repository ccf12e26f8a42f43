#pragma once

// «Повторить битву…»: the key of the last battle, the command line that
// replays it and its link, all ready to copy, and a field for any key, whose battle it
// plays with the current teams into the main window's log and results. It
// follows the session: each battle shown fills its fields anew.

#include "app/session.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

class TReplayForm : public TForm {
 public:
  // A secondary window of the main window, on the run's session.
  TReplayForm(TComponent* Owner, TSession& session);
  ~TReplayForm() override;

  TEdit* LastKeyEdit = Bind<TEdit>("LastKeyEdit");
  TButton* CopyKeyButton = Bind<TButton>("CopyKeyButton");
  TEdit* CommandEdit = Bind<TEdit>("CommandEdit");
  TButton* CopyCommandButton = Bind<TButton>("CopyCommandButton");
  TEdit* KeyEdit = Bind<TEdit>("KeyEdit");
  TButton* PlayButton = Bind<TButton>("PlayButton");
  TEdit* LinkEdit = Bind<TEdit>("LinkEdit");
  TButton* CopyLinkButton = Bind<TButton>("CopyLinkButton");

  void CopyKeyButtonClick(TObject* Sender);
  void CopyCommandButtonClick(TObject* Sender);
  void PlayButtonClick(TObject* Sender);
  void CopyLinkButtonClick(TObject* Sender);

  // Fills the fields from the session's last battle.
  void ShowLastBattle();

 private:
  TSession& session_;
  int listener_;
};
