#pragma once

// «Запечатанная битва…»: a battle that no player could have picked, in four
// steps. 1: the seal, whose secret is drawn here and saved at once where
// the user chooses (a browser keeps it in its own storage too); 2: the
// words someone else answers it with, and the battle's number; 3: the
// reveal, which plays the battle of the secret, the current teams, the
// words and the number in the main window; 4: the check of any sealed
// battle from the seal(s) and secret(s) posted. The posts for the thread
// are copied in plain text, BBCode or Markdown.
//
// The secret is held from the moment it is saved until the window goes,
// and shown only at the reveal: before it, the window shows its seal.

#include <optional>
#include <string>

#include "app/session.h"
#include "seal/seal.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

class TSealForm : public TForm {
 public:
  // A secondary window of the main window, on the run's session.
  TSealForm(TComponent* Owner, TSession& session);
  ~TSealForm() override;

  TButton* MakeButton = Bind<TButton>("MakeButton");
  TButton* OpenSecretButton = Bind<TButton>("OpenSecretButton");
  TMemo* SealMemo = Bind<TMemo>("SealMemo");
  TComboBox* FormatBox = Bind<TComboBox>("FormatBox");
  TButton* CopySealPostButton = Bind<TButton>("CopySealPostButton");
  TEdit* WordsEdit = Bind<TEdit>("WordsEdit");
  TEdit* NumberEdit = Bind<TEdit>("NumberEdit");
  TButton* RevealButton = Bind<TButton>("RevealButton");
  TEdit* CheckSealEdit = Bind<TEdit>("CheckSealEdit");
  TEdit* CheckSecretEdit = Bind<TEdit>("CheckSecretEdit");
  TEdit* CheckSeal2Edit = Bind<TEdit>("CheckSeal2Edit");
  TEdit* CheckSecret2Edit = Bind<TEdit>("CheckSecret2Edit");
  TButton* CheckButton = Bind<TButton>("CheckButton");
  TButton* CopyResultPostButton = Bind<TButton>("CopyResultPostButton");
  TMemo* VerdictMemo = Bind<TMemo>("VerdictMemo");
  // Where the platform keeps texts for the program (a browser): the
  // secrets kept there, newest first (or a line that says none is), and
  // the button that takes one. Null elsewhere.
  TComboBox* StoredBox = dynamic_cast<TComboBox*>(FindComponent("StoredBox"));
  TButton* StoredSecretButton = dynamic_cast<TButton*>(FindComponent("StoredSecretButton"));

  void MakeButtonClick(TObject* Sender);
  void OpenSecretButtonClick(TObject* Sender);
  void StoredSecretButtonClick(TObject* Sender);
  void CopySealPostButtonClick(TObject* Sender);
  void RevealButtonClick(TObject* Sender);
  void CheckButtonClick(TObject* Sender);
  void CopyResultPostButtonClick(TObject* Sender);

  // The name under which a browser keeps the secret of that seal.
  static std::string KeptName(const tarvela::TSeal& seal);

 private:
  // Holds the secret, shows its seal and empties what followed from
  // another one.
  void Hold(const tarvela::TSecret& secret);
  // Reads the check's fields, reveals the battle they give and plays it;
  // a refusal is said in a warning box, and no battle is then shown as
  // sealed.
  void Check();
  void ShowSeal(std::string_view text);
  void FillStored();
  void Warn(std::string_view text);

  TSession& session_;
  int listener_;
  std::optional<tarvela::TSecret> held_;
};
