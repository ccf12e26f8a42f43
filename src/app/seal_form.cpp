/*
 * Takes a sealed battle from drawing a secret, through publishing its seal, to revealing, checking
 * and playing it. The secret in hand lives in held_, which Hold sets together with the seal on
 * show. Revealing copies that secret and its seal into the check's fields and then runs the same
 * Check as the check button, so both routes read their input from the fields. Check passes the
 * parsed battle to the session and prints the verdict it returns. The session's listener wipes the
 * verdict whenever a battle is shown, so the verdict has to be written after the replay.
 */
#include "app/seal_form.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "commands/link.h"
#include "commands/posts.h"
#include "engine/battle_record.h"
#include "input/input_error.h"
#include "rosterfile/files.h"
#include "seal/sealed_seed.h"
#include "seal/secret_file.h"
#include "toolkit/application.h"
#include "toolkit/dialogs.h"
#include "toolkit/message_box.h"

namespace {

constexpr TFontDescription Font{.Name = "MS Sans Serif", .Height = -13};
constexpr TFontDescription StepFont{.Name = "MS Sans Serif", .Height = -13, .Bold = true};
// A fixed-width face, so that the digits of a seal line up between the fields when two are
// compared by eye.
constexpr TFontDescription DigitsFont{.Name = "Courier New", .Height = -13};

// The posts' forms, in FormatBox's order.
constexpr std::string_view FormatItems[] = {"текст", "BBCode", "Markdown"};
// Indexed by FormatBox's selected row, so it must keep the order and length of FormatItems: row 1
// is "BBCode" there and TPostFormat::BBCode here.
constexpr tarvela::TPostFormat Formats[] = {
    tarvela::TPostFormat::Plain, tarvela::TPostFormat::BBCode, tarvela::TPostFormat::Markdown};

// What the list of kept secrets shows while the browser keeps none.
constexpr std::string_view NoneKept = "нет секретов";

// What a browser keeps each secret under: this, the time it was kept
// (so that the names sort oldest first) and its seal's digits.
constexpr std::string_view KeptPrefix = "tarvela-battles-secret/";

using enum TControlKind;

// clang-format off
const TControlDescription AllControls[] = {
    {.Kind = Label, .Name = "SealStepLabel", .Bounds = {12, 8, 696, 20},
     .Caption = "1. Печать: сделайте её до битвы и выложите в теме.", .Font = StepFont},
    {.Kind = Button, .Name = "MakeButton", .Bounds = {12, 32, 170, 28},
     .Caption = "Сделать печать…", .TabOrder = 0,
     .AccessibleName = "Сделать печать и сохранить секрет",
     .OnClick = Handler(&TSealForm::MakeButtonClick)},
    {.Kind = Button, .Name = "OpenSecretButton", .Bounds = {190, 32, 170, 28},
     .Caption = "Открыть секрет…", .TabOrder = 1, .AccessibleName = "Открыть файл секрета",
     .OnClick = Handler(&TSealForm::OpenSecretButtonClick)},
    {.Kind = Label, .Name = "StoredLabel", .Bounds = {368, 38, 80, 20}, .Caption = "В браузере:",
     .FocusControl = "StoredBox"},
    {.Kind = ComboBox, .Name = "StoredBox", .Bounds = {452, 32, 146, 28}, .ItemHeight = 20,
     .Font = DigitsFont, .TabOrder = 2, .AccessibleName = "Печати, чьи секреты хранит браузер"},
    {.Kind = Button, .Name = "StoredSecretButton", .Bounds = {606, 32, 102, 28},
     .Caption = "Взять секрет", .TabOrder = 3, .AccessibleName = "Взять секрет из браузера",
     .OnClick = Handler(&TSealForm::StoredSecretButtonClick)},
    {.Kind = Label, .Name = "SealLabel", .Bounds = {12, 70, 110, 20}, .Caption = "Печать:",
     .FocusControl = "SealMemo"},
    // A box whose lines wrap between the seal's groups where the window is
    // narrow, so that the whole seal is always in sight to compare.
    {.Kind = Memo, .Name = "SealMemo", .Bounds = {128, 64, 580, 28}, .Font = DigitsFont,
     .TabOrder = 4, .ReadOnly = true, .AccessibleName = "Печать"},
    {.Kind = Label, .Name = "FormatLabel", .Bounds = {12, 102, 110, 20}, .Caption = "Посты как:",
     .FocusControl = "FormatBox"},
    {.Kind = ComboBox, .Name = "FormatBox", .Bounds = {128, 98, 130, 28}, .Items = FormatItems,
     .ItemIndex = 0, .ItemHeight = 20, .TabOrder = 5, .AccessibleName = "Вид постов"},
    {.Kind = Button, .Name = "CopySealPostButton", .Bounds = {266, 98, 250, 28},
     .Caption = "Копировать пост с печатью", .TabOrder = 6,
     .OnClick = Handler(&TSealForm::CopySealPostButtonClick)},
    {.Kind = Label, .Name = "WarningLabel", .Bounds = {12, 132, 696, 48},
     .Caption = "Секрет сохраняется в файл сразу (в браузере ещё и в его хранилище). Потеряете "
                "секрет — битву будет не раскрыть. Покажете его кому-то до раскрытия — тот "
                "заранее узнает битву и выберет слова под себя."},

    {.Kind = Label, .Name = "WordsStepLabel", .Bounds = {12, 186, 696, 20},
     .Caption = "2. Слова и номер: их даёт в ответ на печать тот, кто не знает секрета.",
     .Font = StepFont},
    {.Kind = Label, .Name = "WordsLabel", .Bounds = {12, 214, 110, 20}, .Caption = "Слова:",
     .FocusControl = "WordsEdit"},
    {.Kind = Edit, .Name = "WordsEdit", .Bounds = {128, 210, 580, 24}, .TabOrder = 7,
     .AccessibleName = "Слова"},
    {.Kind = Label, .Name = "NumberLabel", .Bounds = {12, 244, 110, 20},
     .Caption = "Номер битвы:", .FocusControl = "NumberEdit"},
    {.Kind = Edit, .Name = "NumberEdit", .Bounds = {128, 240, 100, 24}, .TabOrder = 8,
     .AccessibleName = "Номер битвы под печатью"},

    {.Kind = Label, .Name = "RevealStepLabel", .Bounds = {12, 282, 448, 20},
     .Caption = "3. Раскрытие: битва с нынешними командами в главном окне.",
     .Font = StepFont},
    {.Kind = Button, .Name = "RevealButton", .Bounds = {468, 276, 240, 28},
     .Caption = "Раскрыть и сыграть", .TabOrder = 9,
     .AccessibleName = "Раскрыть секрет и сыграть битву",
     .OnClick = Handler(&TSealForm::RevealButtonClick)},

    {.Kind = Label, .Name = "CheckStepLabel", .Bounds = {12, 320, 696, 20},
     .Caption = "4. Проверка: печать и секрет из темы, те же слова, номер и команды.",
     .Font = StepFont},
    {.Kind = Label, .Name = "CheckSealLabel", .Bounds = {12, 348, 110, 20},
     .Caption = "Печать:", .FocusControl = "CheckSealEdit"},
    {.Kind = Edit, .Name = "CheckSealEdit", .Bounds = {128, 344, 580, 24}, .Font = DigitsFont,
     .TabOrder = 10, .AccessibleName = "Печать для проверки"},
    {.Kind = Label, .Name = "CheckSecretLabel", .Bounds = {12, 378, 110, 20},
     .Caption = "Секрет:", .FocusControl = "CheckSecretEdit"},
    {.Kind = Edit, .Name = "CheckSecretEdit", .Bounds = {128, 374, 580, 24}, .Font = DigitsFont,
     .TabOrder = 11, .AccessibleName = "Секрет для проверки"},
    {.Kind = Label, .Name = "TwoSealersLabel", .Bounds = {12, 404, 696, 20},
     .Caption = "Если печатей две (у каждой стороны своя), вторая — в порядке, в каком их "
                "выложили:"},
    {.Kind = Label, .Name = "CheckSeal2Label", .Bounds = {12, 432, 110, 20},
     .Caption = "Печать 2:", .FocusControl = "CheckSeal2Edit"},
    {.Kind = Edit, .Name = "CheckSeal2Edit", .Bounds = {128, 428, 580, 24}, .Font = DigitsFont,
     .TabOrder = 12, .AccessibleName = "Вторая печать для проверки"},
    {.Kind = Label, .Name = "CheckSecret2Label", .Bounds = {12, 462, 110, 20},
     .Caption = "Секрет 2:", .FocusControl = "CheckSecret2Edit"},
    {.Kind = Edit, .Name = "CheckSecret2Edit", .Bounds = {128, 458, 580, 24},
     .Font = DigitsFont, .TabOrder = 13, .AccessibleName = "Второй секрет для проверки"},
    {.Kind = Button, .Name = "CheckButton", .Bounds = {12, 490, 240, 28},
     .Caption = "Проверить и сыграть", .TabOrder = 14,
     .AccessibleName = "Проверить запечатанную битву и сыграть её",
     .OnClick = Handler(&TSealForm::CheckButtonClick)},
    {.Kind = Button, .Name = "CopyResultPostButton", .Bounds = {260, 490, 250, 28},
     .Caption = "Копировать пост с итогом", .TabOrder = 15,
     .OnClick = Handler(&TSealForm::CopyResultPostButtonClick)},
    // Reaching the right and bottom edges with a margin: the window fits
    // its content.
    {.Kind = Memo, .Name = "VerdictMemo", .Bounds = {12, 526, 696, 112}, .TabOrder = 16,
     .ScrollBars = TMemo::ssVertical, .ReadOnly = true, .AccessibleName = "Итог проверки"},
};
// clang-format on

// The browser's own controls only where the platform keeps texts.
std::span<const TControlDescription> Controls() {
  // Static because the returned span only points into this vector, which therefore has to outlive
  // the call. The filter runs once, on the first call, and its result holds for the rest of the
  // program.
  static const std::vector<TControlDescription> controls = [] {
    std::vector<TControlDescription> shown;
    for (const TControlDescription& entry : AllControls) {
      // Matched by name, so a control renamed in the table must be renamed here too. Where these
      // three are left out, StoredBox has no control behind it, which is why its users test it for
      // null.
      const bool stored = entry.Name == "StoredLabel" || entry.Name == "StoredBox" ||
                          entry.Name == "StoredSecretButton";
      if (!stored || KeepsTexts()) shown.push_back(entry);
    }
    return shown;
  }();
  return controls;
}

// Built on first use and not as a constant, because Controls() has to ask at run time whether the
// platform keeps texts.
const TFormDescription& Description() {
  static const TFormDescription description{
      .Name = "SealForm",
      .Caption = "Запечатанная битва",
      .Bounds = {200, 80, 732, 662},
      .AutoSize = true,
      .Font = Font,
      .Controls = Controls(),
      .EscapeCloses = true,
  };
  return description;
}

// A field's text with no blanks at its ends, as a pasted value often has.
std::string Trimmed(std::string text) {
  // Only spaces and tabs count as blanks; a line break would stay.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  // A text of blanks alone was already emptied by the loop from the back, so start stays 0 and the
  // result is empty. Otherwise start stops at the first other character: two blanks before "ab"
  // give start 2.
  return text.substr(start);
}

// Where the platform has no separate name to show the user, the path itself is shown.
std::string FileNameShown(const std::string& path) { return UserFileName(path).value_or(path); }

// The time as a name sorts it: 20270103T104005.123Z.
std::string TimeForName() {
  const auto now = std::chrono::system_clock::now();
  // Seconds and milliseconds both come from this one count, so they cannot disagree. A count of
  // 1500123 gives 1500 seconds and 123 ms, written as 19700101T002500.123Z.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
#ifdef _WIN32
  // The two functions take their arguments in opposite order. Both write into the caller's
  // structure and not into a shared static one.
  gmtime_s(&utc, &seconds);
#else
  gmtime_r(&seconds, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
  char millis[8];
  // The zero padding keeps the width fixed, so that text order stays time order: 7 ms is written
  // .007Z. With its closing null that takes 6 of the 8 bytes.
  std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(ms % 1000));
  return std::string(text) + millis;
}

}  // namespace

// The listener captures this window and is withdrawn by number in the destructor. It also fires
// for the battle that Check itself plays, which decides the order of steps there.
TSealForm::TSealForm(TComponent* Owner, TSession& session)
    : TForm(Owner, Description()), session_(session), listener_(session_.Listen([this] {
        // A verdict is of the battle checked here, shown as it is played:
        // any battle shown after it is another.
        VerdictMemo->Clear();
      })) {
  NumberEdit->SetText("1");
  // held_ is still empty here, and this text is only a notice. The handlers ask held_, never the
  // memo, whether there is a secret.
  ShowSeal("нет: сделайте печать или откройте файл секрета");
  FillStored();
}

// The session outlives this window and would otherwise call a listener that clears a memo no
// longer there.
TSealForm::~TSealForm() { session_.StopListening(listener_); }

// The digits must come last, after the final slash, because FillStored cuts them off there to show
// the seal. They also keep apart the names of two different seals made within the same
// millisecond.
std::string TSealForm::KeptName(const tarvela::TSeal& seal) {
  return std::string(KeptPrefix) + TimeForName() + "/" + seal.Digits();
}

void TSealForm::Warn(std::string_view text) {
  ShowMessageBox(TMsgDlgType::mtWarning, Caption(), text);
}

// Changes the secret, the seal on show and the verdict together, so that none of them speaks of
// another secret. It leaves the check's fields alone: seals pasted there survive the opening of a
// secret, and RevealButtonClick then looks for the matching one.
void TSealForm::Hold(const tarvela::TSecret& secret) {
  held_ = secret;
  ShowSeal(tarvela::SealOf(secret).Text());
  VerdictMemo->Clear();
}

void TSealForm::ShowSeal(std::string_view text) {
  SealMemo->Clear();
  SealMemo->Lines->Add(text);
  // Its line in sight, not the empty one after it.
  SealMemo->ShowStart();
}

void TSealForm::FillStored() {
  // The box exists only where the platform keeps texts.
  if (StoredBox == nullptr) return;
  StoredBox->Items->Clear();
  auto kept = KeptTexts(KeptPrefix);
  // Newest first, so that the row selected below is the latest seal. StoredSecretButtonClick
  // reverses its list in the same way, and the two must stay alike because a row number is all
  // that links them.
  std::reverse(kept.begin(), kept.end());
  for (const auto& [name, text] : kept) {
    // The seal's digits end the name.
    try {
      // The prefix and the part after the time bring slashes of their own, so the search runs from
      // the end of the name.
      StoredBox->Items->Add(tarvela::ParseSeal(name.substr(name.rfind('/') + 1)).Text());
    } catch (const tarvela::TInputError&) {
      // A name whose ending is no seal is listed as it stands and not skipped: a missing row would
      // shift those below it away from their secrets.
      StoredBox->Items->Add(name);
    }
  }
  // An empty box would say nothing: it says that there is nothing to take.
  if (kept.empty()) StoredBox->Items->Add(std::string(NoneKept));
  // Row 0 is the newest seal, or the notice when nothing is kept.
  StoredBox->SetItemIndex(0);
}

// Nothing in the window changes until the secret is in its file. A failed draw, a cancelled
// dialog, a name already taken or a failed write each return early, with the earlier secret, seal
// and check fields as they were.
void TSealForm::MakeButtonClick(TObject* /*Sender*/) {
  tarvela::TSecret secret;
  try {
    secret = tarvela::DrawSecret();
  } catch (const std::runtime_error& error) {
    Warn(std::string("Печать не сделана: ") + error.what() + ".");
    return;
  }
  const tarvela::TSeal seal = tarvela::SealOf(secret);
  // The same text goes to the file and to the browser's storage, so one format serves both ways of
  // taking the secret back.
  const std::string text = tarvela::SecretFileText(secret);
  const std::string extension(tarvela::SecretFileExtension);
  const auto path =
      ExecuteFileDialog(this, {.Kind = TFileDialogKind::Save,
                               .Title = "Сохранить секрет печати",
                               .Filter = "Секрет печати (*" + extension + ")|*" + extension,
                               .DefaultExt = extension.substr(1),
                               .FileName = "секрет-" + seal.Digits().substr(0, 8) + extension});
  // Cancelling the dialog drops the new secret: a seal shown without a saved secret could be
  // published and then never revealed.
  if (!path) {
    Warn(
        "Печать не сделана: секрет не сохранён, а без него битву не раскрыть. Сделайте её "
        "снова и выберите, куда сохранить секрет.");
    return;
  }
  // A file already there may be another seal's secret, which would be
  // lost: a secret is only ever written to a new file, its owner's alone.
  try {
    // A false result means that the name is taken; other failures to write arrive as TSaveError.
    // They are told apart because the first is cured by choosing another name.
    if (!tarvela::WriteNewFile(*path, text)) {
      Warn("Печать не сделана: файл " + tarvela::QuoteWhole(FileNameShown(*path)) +
           " уже есть, и в нём может быть секрет другой печати. Выберите новое имя файла.");
      return;
    }
  } catch (const tarvela::TSaveError& failure) {
    Warn(std::string("Печать не сделана: ") + failure.what());
    return;
  }
  // A new seal is a new battle: what the check held was another's.
  for (TEdit* edit : {CheckSealEdit, CheckSecretEdit, CheckSeal2Edit, CheckSecret2Edit}) {
    edit->SetText({});
  }
  // Only now, with the file written, does the new secret replace the one held before.
  Hold(secret);
  if (KeepsTexts()) {
    // The seal stands even if this fails, since the file already holds the secret. The warning
    // names that file because it is then the only saved copy.
    if (!KeepText(KeptName(seal), text)) {
      Warn("Браузер не сохранил секрет в своём хранилище: он есть только в загруженном файле " +
           tarvela::QuoteWhole(FileNameShown(*path)) + ". Не потеряйте этот файл.");
    }
    // Refilled whether or not the browser kept the text. If it did, the new seal is the newest and
    // ends up selected.
    FillStored();
  }
}

void TSealForm::OpenSecretButtonClick(TObject* /*Sender*/) {
  const std::string extension(tarvela::SecretFileExtension);
  const auto path = ExecuteFileDialog(
      this, {.Kind = TFileDialogKind::Open,
             .Title = "Открыть секрет печати",
             .Filter = "Секрет печати (*" + extension + ")|*" + extension + "|Все файлы (*)|*",
             .DefaultExt = extension.substr(1),
             .FileName = {}});
  if (!path) return;
  try {
    // The file is read before Hold is entered, so a refused file leaves the secret in hand, its
    // seal and the verdict untouched.
    Hold(tarvela::ReadSecretFile(*path, FileNameShown(*path)));
  } catch (const tarvela::TInputError& refused) {
    Warn(tarvela::AsSentence(refused.what()));
  }
}

void TSealForm::StoredSecretButtonClick(TObject* /*Sender*/) {
  if (StoredBox == nullptr) return;
  auto kept = KeptTexts(KeptPrefix);
  // The order FillStored gave the rows: with three secrets kept, row 0 is the last entry of
  // KeptTexts.
  std::reverse(kept.begin(), kept.end());
  const int index = StoredBox->ItemIndex();
  // A negative index means that no row is selected. The upper bound also catches the notice row:
  // with nothing kept its index is 0 and the size is 0, so it is never taken for a secret.
  if (index < 0 || index >= static_cast<int>(kept.size())) {
    Warn(kept.empty() ? "Браузер не хранит ни одного секрета: сделайте печать или откройте "
                        "файл секрета."
                      : "Выберите в списке печать, чей секрет взять.");
    return;
  }
  try {
    // The second argument stands where OpenSecretButtonClick gives the file's name, as there is no
    // file here to name.
    Hold(tarvela::ReadSecretFileText(kept[static_cast<std::size_t>(index)].second,
                                     "хранилище браузера"));
  } catch (const tarvela::TInputError& refused) {
    Warn(tarvela::AsSentence(refused.what()));
  }
}

void TSealForm::CopySealPostButtonClick(TObject* /*Sender*/) {
  if (!held_) {
    Warn("Сначала сделайте печать или откройте файл её секрета.");
    return;
  }
  std::uint32_t number = 0;
  try {
    // Parsed before anything is copied, so a number that is refused leaves the clipboard as it
    // was.
    number = tarvela::ParseSealedNumber(Trimmed(NumberEdit->Text()));
  } catch (const tarvela::TInputError& refused) {
    Warn(tarvela::AsSentence(refused.what()));
    return;
  }
  // An array of one, as SealPost takes a list of seals. The post carries only the seal of the
  // secret held here, not those in the check's fields.
  const tarvela::TSeal seals[] = {tarvela::SealOf(*held_)};
  // With no row selected the index is negative; the maximum turns -1 into 0, the plain text form,
  // and keeps the lookup inside the array.
  SetClipboardText(tarvela::SealPost(seals, number, Formats[std::max(0, FormatBox->ItemIndex())]));
}

// The secret goes where its seal stands among the check's seals, or where
// no seal stands yet: the first, or the second beside another's seal.
void TSealForm::RevealButtonClick(TObject* /*Sender*/) {
  if (!held_) {
    Warn("Раскрывать нечего: сначала сделайте печать или откройте файл её секрета.");
    return;
  }
  const tarvela::TSeal seal = tarvela::SealOf(*held_);
  // Compares parsed seals and not their texts, since a seal can be written as bare digits or in
  // its shown form. A field that cannot be read counts as not holding the seal, without a warning.
  const auto holds = [&](TEdit* edit) {
    try {
      return tarvela::ParseSeal(edit->Text()) == seal;
    } catch (const tarvela::TInputError&) {
      return false;
    }
  };
  const auto blank = [](TEdit* edit) { return Trimmed(edit->Text()).empty(); };
  TEdit* sealEdit = CheckSealEdit;
  TEdit* secretEdit = CheckSecretEdit;
  // The first pair is the default. The second is taken only if the first does not hold this seal
  // and either the second does or the first is occupied. With both empty the first is used; with
  // another's seal in the first and the second empty, the second is.
  if (!holds(CheckSealEdit) && (holds(CheckSeal2Edit) || !blank(CheckSealEdit))) {
    sealEdit = CheckSeal2Edit;
    secretEdit = CheckSecret2Edit;
    // Both fields hold something other than this seal. The user is asked to clear them, because
    // overwriting one could lose a seal pasted from the thread.
    if (!holds(CheckSeal2Edit) && !blank(CheckSeal2Edit)) {
      Warn("Печать " + seal.Text() +
           " — не та, что стоит в проверке. Очистите поля печатей "
           "или впишите туда печати из темы.");
      return;
    }
  }
  sealEdit->SetText(seal.Text());
  // Written beside its own seal, as Check reads the fields and not held_. From here on the secret
  // is in plain sight in the window.
  secretEdit->SetText(held_->Text());
  Check();
}

void TSealForm::CheckButtonClick(TObject* /*Sender*/) { Check(); }

void TSealForm::Check() {
  // Cleared before the input is read, so that after a refusal no earlier verdict stands beside the
  // new input.
  VerdictMemo->Clear();
  tarvela::TSealedBattle battle;
  std::vector<std::string> verdict;
  try {
    // The first pair comes first because the order of the seals is part of the battle: they go in
    // the order they were posted.
    const std::pair<TEdit*, TEdit*> pairs[] = {{CheckSealEdit, CheckSecretEdit},
                                               {CheckSeal2Edit, CheckSecret2Edit}};
    for (const auto& [sealEdit, secretEdit] : pairs) {
      const std::string sealText = Trimmed(sealEdit->Text());
      const std::string secretText = Trimmed(secretEdit->Text());
      // The first seal is parsed even when its field is blank, so ParseSeal gets to judge the
      // empty text. The second is optional, and a blank one adds nothing to the list.
      if (sealEdit == CheckSealEdit || !sealText.empty()) {
        battle.Seals.push_back(tarvela::ParseSeal(sealText));
      }
      // A blank secret adds no entry, so Secrets may be shorter than Seals. With only the second
      // field filled, its secret is at index 0.
      if (!secretText.empty()) battle.Secrets.push_back(tarvela::ParseSecret(secretText));
    }
    battle.Rosters = session_.Rosters();
    // The words go as they were typed, blanks at the ends included, unlike the seals, the secrets
    // and the number, which pass through Trimmed.
    battle.Words = WordsEdit->Text();
    battle.Number = tarvela::ParseSealedNumber(Trimmed(NumberEdit->Text()));
    // The battle shown as «НАЧАТЬ» shows one; the run goes on where it was.
    verdict = session_.ReplaySealedBattle(battle);
  } catch (const tarvela::TInputError& refused) {
    // One handler covers the parsing and the replay, so a refusal from either gives a warning and
    // leaves the memo empty.
    Warn(tarvela::AsSentence(refused.what()));
    return;
  }
  // Filled only after the replay has returned: showing the battle calls the listener, which would
  // wipe lines written earlier.
  for (const std::string& line : verdict) VerdictMemo->Lines->Add(line);
  // Adding lines leaves the view at the end, and a long verdict would open on its last lines.
  VerdictMemo->ShowStart();
}

// The post of the sealed battle the main window shows, however it was
// opened: checked here, or by its link.
void TSealForm::CopyResultPostButtonClick(TObject* /*Sender*/) {
  const auto& shown = session_.LastBattle();
  // An ordinary battle shown after the sealed one takes its place as the last battle, and then
  // there is no sealed result to post either.
  if (!shown || !shown->Sealed) {
    Warn("Поста с итогом ещё нет: сначала раскройте или проверьте битву.");
    return;
  }
  // Played from the teams stored with the sealed battle and not from session_.Rosters(), which may
  // have been changed since; otherwise the post could report a different battle from the one
  // shown.
  const tarvela::TBattleRecord record = tarvela::RecordBattle(shown->Sealed->Rosters, shown->Key);
  const auto page = TApplication::PageAddress();
  // Without a page address there is no link to make, and the post is built with an empty one.
  const std::string link = page ? session_.LastBattleLink(*page) : std::string();
  // The same guard for an unselected row as in CopySealPostButtonClick.
  SetClipboardText(tarvela::ResultPost(*shown->Sealed, record, link,
                                       Formats[std::max(0, FormatBox->ItemIndex())]));
}
