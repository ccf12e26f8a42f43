// A page of the toolkit's paint box alone, for the page's tests: a box
// that draws a known picture of sharp edges, and buttons that save its
// picture as a program does, through the save dialog and to a file of the
// program's own choosing. The tests read its pixels and its downloads.

#include <string>

#include "toolkit/application.h"
#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/message_box.h"

namespace {

class TPaintForm : public TForm {
 public:
  explicit TPaintForm(TComponent* Owner);

  TPaintBox* Box = Bind<TPaintBox>("Box");

  void SaveClick(TObject* /*Sender*/);
  void SaveElsewhereClick(TObject* /*Sender*/) { Save("окно.png"); }

 private:
  void Save(const std::string& path);
};

const TControlDescription PaintControls[] = {
    {.Kind = TControlKind::PaintBox, .Name = "Box", .Bounds = {8, 8, 120, 60}},
    {.Kind = TControlKind::Button,
     .Name = "SaveButton",
     .Bounds = {8, 76, 160, 28},
     .Caption = "Сохранить картинку",
     .TabOrder = 0,
     .OnClick = Handler(&TPaintForm::SaveClick)},
    {.Kind = TControlKind::Button,
     .Name = "SaveElsewhereButton",
     .Bounds = {176, 76, 160, 28},
     .Caption = "Картинка окна",
     .TabOrder = 1,
     .OnClick = Handler(&TPaintForm::SaveElsewhereClick)},
};

const TFormDescription PaintForm{.Name = "PaintForm",
                                 .Caption = "Картинка",
                                 .Bounds = {0, 0, 344, 112},
                                 .Font = {.Name = "MS Sans Serif", .Height = -11},
                                 .Controls = PaintControls};

// A light yellow ground, a red square, a blue line and a green frame, each
// on whole pixels of the form.
void Draw(TPaintBox* box, TCanvas& canvas) {
  canvas.FillRect({0, 0, box->Width(), box->Height()}, {255, 255, 224});
  canvas.FillRect({10, 10, 20, 20}, {200, 0, 0});
  canvas.Line(0, 40, box->Width() - 1, 40, {0, 0, 200});
  canvas.FrameRect({60, 10, 30, 20}, {0, 128, 0});
}

TPaintForm::TPaintForm(TComponent* Owner) : TForm(Owner, PaintForm) { Box->OnPaint = &Draw; }

void TPaintForm::SaveClick(TObject* /*Sender*/) {
  const TFileDialog dialog{.Kind = TFileDialogKind::Save,
                           .Title = "Сохранить картинку",
                           .Filter = "Картинки PNG (*.png)|*.png",
                           .DefaultExt = "png",
                           .FileName = "картинка.png"};
  if (const auto path = ExecuteFileDialog(this, dialog)) Save(*path);
}

void TPaintForm::Save(const std::string& path) {
  if (!Box->SaveImage(path)) {
    ShowMessageBox(TMsgDlgType::mtWarning, Caption(), "Картинка не записана: " + path);
  }
}

TPaintForm* Form = nullptr;

}  // namespace

int main() {
  TApplication application;
  Application->Initialize();
  Application->CreateForm(&Form);
  Application->Run();
  return 0;
}
