// What the toolkit gives a working window on Windows, on a small window of
// its own beside the program's: the menu bar and its shortcuts, read-only
// fields, the clipboard, the file dialogs, the timer, the paint box and
// secondary windows. What it promises on every platform is in
// ../toolkit_test.cpp.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>

#include "support.h"
// After <windows.h>, which they need.
#include <commdlg.h>
#include <dlgs.h>
#include <windowsx.h>
#include "toolkit/dialogs.h"
#include "toolkit/timer.h"

namespace {

// Builds one small form from the tables below and drives it with real Win32 messages, then
// compares what the toolkit reports with what Windows itself holds: menus, pixels, clipboard data,
// window handles. Menu handlers append a word to the form's chosen string, and the menu tests read
// that string to learn which command ran. The fixture's tests share a single form, so SetUp
// restores the state they change, and a message box that a test expects has to be collected by
// that test before TearDown looks for leftovers. Timers and posted keys take effect only while
// messages are pumped.
class TToolForm : public TForm {
 public:
  // The base class is built from the description first; the Bind initialisers below run after it,
  // with names that match .Name in ToolControls and ToolMenu.
  TToolForm(TComponent* Owner, const TFormDescription& description) : TForm(Owner, description) {}

  TEdit* Edit = Bind<TEdit>("Edit");
  TEdit* Shown = Bind<TEdit>("Shown");
  TButton* Button = Bind<TButton>("Button");
  TProgressBar* Bar = Bind<TProgressBar>("Bar");
  TPaintBox* Box = Bind<TPaintBox>("Box");
  TMenuItem* Refresh = Bind<TMenuItem>("Refresh");

  void OpenClick(TObject*) { chosen += "Open "; }
  void CopyClick(TObject*) { chosen += "Copy "; }
  void RefreshClick(TObject*) { chosen += "Refresh "; }

  // One word and a space per command run, in order, so a command that ran twice would read "Copy
  // Copy " and fail the comparison.
  std::string chosen;
};

// Bounds are left, top, width and height. The content ends at 250 across (Bar: 8 + 242; Button:
// 170 + 80) and at 156 down (Box: 96 + 60). The menu bar test depends on these sums.
const TControlDescription ToolControls[] = {
    {.Kind = TControlKind::Edit, .Name = "Edit", .Bounds = {8, 8, 150, 24}, .TabOrder = 0},
    {.Kind = TControlKind::Edit,
     .Name = "Shown",
     .Bounds = {8, 40, 150, 24},
     .TabOrder = 1,
     .ReadOnly = true},
    {.Kind = TControlKind::Button,
     .Name = "Button",
     .Bounds = {170, 8, 80, 24},
     .Caption = "Кнопка",
     .TabOrder = 2},
    {.Kind = TControlKind::ProgressBar, .Name = "Bar", .Bounds = {8, 72, 242, 16}},
    {.Kind = TControlKind::PaintBox, .Name = "Box", .Bounds = {8, 96, 120, 60}},
};

// Order matters: the tests address the items by position, Open 0, Copy 1, Refresh 2. FileMenu
// names no parent and so stands in the bar itself.
const TMenuItemDescription ToolMenu[] = {
    {.Name = "FileMenu", .Caption = "Файл"},
    {.Name = "Open",
     .Parent = "FileMenu",
     .Caption = "Открыть",
     .ShortCut = "Ctrl+O",
     .OnClick = Handler(&TToolForm::OpenClick)},
    {.Name = "Copy",
     .Parent = "FileMenu",
     .Caption = "Копировать",
     .ShortCut = "Ctrl+C",
     .OnClick = Handler(&TToolForm::CopyClick)},
    {.Name = "Refresh",
     .Parent = "FileMenu",
     .Caption = "Обновить",
     .ShortCut = "F5",
     .OnClick = Handler(&TToolForm::RefreshClick)},
};

// With AutoSize the 300 by 200 given here yields to the size of the content; the position 1000, 40
// is kept and tested.
const TFormDescription ToolFormDescription{.Name = "ToolForm",
                                           .Caption = "Проба",
                                           .Bounds = {1000, 40, 300, 200},
                                           .AutoSize = true,
                                           .Font = {.Name = "MS Sans Serif", .Height = -11},
                                           .Controls = ToolControls,
                                           .Menu = ToolMenu};

class ToolkitTest : public testing::Test {
 protected:
  // Application is used as the form's owner, so the window has to be started before the form is
  // made.
  static void SetUpTestSuite() {
    StartWindow();
    form_ = new TToolForm(Application, ToolFormDescription);
    form_->Show();
    Pump();
  }
  static void TearDownTestSuite() {
    delete form_;
    form_ = nullptr;
  }
  // Undoes what an earlier test may leave behind, such as the Refresh item disabled at the end of
  // the shortcut test. Boxes left from before are dropped, so TearDown judges this test alone.
  void SetUp() override {
    form_->chosen.clear();
    form_->Refresh->SetEnabled(true);
    form_->Show();
    Pump();
    TakeBoxes();
  }
  // Fails the test on any box it did not take itself.
  void TearDown() override { EXPECT_TRUE(TakeBoxes().empty()); }

  static TToolForm* form_;
};

TToolForm* ToolkitTest::form_ = nullptr;

// Gives the caption and the shortcut as Windows stores them in one string, separated by a tab. The
// buffer starts zeroed, so a position without an item gives an empty text.
std::wstring MenuText(HMENU menu, int position) {
  wchar_t text[128]{};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
  return text;
}

// Only looks: PM_NOREMOVE leaves a quit message in place for the message loop.
bool QuitPosted() {
  MSG message;
  return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

// --- The menu -----------------------------------------------------------------

TEST_F(ToolkitTest, MenuBarStandsAboveTheInsideWhichKeepsItsSize) {
  const HWND window = Native(*form_);
  const HMENU bar = GetMenu(window);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_EQ(MenuText(bar, 0), L"Файл");
  const HMENU file = GetSubMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(MenuText(file, 0), L"Открыть\tCtrl+O");
  EXPECT_EQ(MenuText(file, 2), L"Обновить\tF5");

  // The inside fits the content (to 250, 156) with the 8 pixels it leaves
  // left of and above it after it too; the frame grows by the bar.
  RECT inside{};
  GetClientRect(window, &inside);
  EXPECT_EQ(inside.right, 258);
  EXPECT_EQ(inside.bottom, 164);
  RECT outer{};
  GetWindowRect(window, &outer);
  // Starts as the wanted client area and is grown in place to the whole window for the window's
  // own styles; TRUE counts in a one-line menu bar. Left and top turn negative on the way, hence
  // the comparison of differences.
  RECT expected{0, 0, 258, 164};
  AdjustWindowRectEx(&expected, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), TRUE,
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  EXPECT_EQ(outer.bottom - outer.top, expected.bottom - expected.top);
  EXPECT_EQ(outer.left, 1000);
  EXPECT_EQ(outer.top, 40);
  // Client coordinates start below the menu bar, so the box keeps the top of 96 from its
  // description.
  EXPECT_EQ(PlaceOf(Native(*form_->Box)).top, 96);
}

TEST_F(ToolkitTest, ItemsRunFromTheirMenuAndByTheirShortcuts) {
  struct TCase {
    const char* What;
    const TControl* Focus;
    WORD Key;
    bool Control;
    bool Shift;
    bool Disabled;
    std::string Chosen;
  };
  // Ctrl+Shift+O must choose nothing: a shortcut matches only with exactly its own modifiers.
  const TCase cases[] = {
      {"Ctrl+O in a field", form_->Edit, 'O', true, false, false, "Open "},
      {"Ctrl+Shift+O in a field", form_->Edit, 'O', true, true, false, ""},
      {"Ctrl+C on a button", form_->Button, 'C', true, false, false, "Copy "},
      // A field copies its own selection instead.
      {"Ctrl+C in a field", form_->Edit, 'C', true, false, false, ""},
      {"F5 in a field", form_->Edit, VK_F5, false, false, false, "Refresh "},
      {"F5 while the item is disabled", form_->Edit, VK_F5, false, false, true, ""},
  };
  for (const TCase& each : cases) {
    SCOPED_TRACE(each.What);
    // The handlers append, so each case needs an empty string to start from.
    form_->chosen.clear();
    form_->Refresh->SetEnabled(!each.Disabled);
    EXPECT_EQ(form_->Refresh->Enabled(), !each.Disabled);
    SetFocus(Native(*each.Focus));
    PressKey(each.Key, each.Shift, each.Control);
    EXPECT_EQ(form_->chosen, each.Chosen);
  }

  // Chosen from the menu, as a click there sends it.
  form_->chosen.clear();
  const HMENU file = GetSubMenu(GetMenu(Native(*form_)), 0);
  // A high word of 0 and a zero LPARAM mark the command as a menu choice rather than an
  // accelerator or a control's notice. Position 1 is Copy.
  SendMessageW(Native(*form_), WM_COMMAND, MAKEWPARAM(GetMenuItemID(file, 1), 0), 0);
  EXPECT_EQ(form_->chosen, "Copy ");
  form_->Refresh->SetEnabled(false);
  // Position 2 is Refresh. The Win32 menu is grey straight after SetEnabled, with no messages
  // pumped between.
  EXPECT_NE(GetMenuState(file, 2, MF_BYPOSITION) & MF_GRAYED, 0u);
}

// Runs outside the fixture, so it starts the window itself to have an Application to own the form.
TEST(Toolkit, RefusesAShortcutItCannotRead) {
  StartWindow();
  // In turn: a key that is no Latin letter, an unknown modifier, a modifier with no key after it,
  // and a function key past F24, the last that Windows defines.
  for (const char* shortCut : {"Ctrl+Щ", "Hyper+X", "Ctrl+", "F25"}) {
    SCOPED_TRACE(shortCut);
    const TMenuItemDescription menu[] = {
        {.Name = "M", .Caption = "Меню"},
        {.Name = "I", .Parent = "M", .Caption = "Пункт", .ShortCut = shortCut}};
    const TFormDescription description{.Name = "Bad", .Bounds = {0, 0, 100, 100}, .Menu = menu};
    try {
      TForm form(Application, description);
      ADD_FAILURE() << "taken";
    } catch (const Exception& refused) {
      // The message quotes the shortcut as it was written, so the faulty entry can be found in a
      // description.
      EXPECT_EQ(refused.Message(),
                std::string("Сочетание клавиш «") + shortCut + "» не распознано");
    }
  }
}

// --- Fields and the clipboard ------------------------------------------------------

TEST_F(ToolkitTest, ReadOnlyFieldTakesNoTypingButCopies) {
  // ReadOnly stops the user's typing, not the program: SetText still changes the field.
  form_->Shown->SetText("Альфа");
  TypeText(form_->Shown, "Бета");
  EXPECT_EQ(form_->Shown->Text(), "Альфа");
  // 0 to -1 selects the whole text, which WM_COPY needs, as it copies only the selection.
  SendMessageW(Native(*form_->Shown), EM_SETSEL, 0, -1);
  SendMessageW(Native(*form_->Shown), WM_COPY, 0, 0);
  EXPECT_EQ(ClipboardText(), "Альфа");
  form_->Shown->SetReadOnly(false);
  // The text is still selected from the copy above, so typing replaces it and the result is not
  // "АльфаБета".
  TypeText(form_->Shown, "Бета");
  EXPECT_EQ(form_->Shown->Text(), "Бета");
  // The form is shared, so the field goes back to the state its description gives it.
  form_->Shown->SetReadOnly(true);
}

TEST_F(ToolkitTest, ClipboardHoldsUnicodeTextWithWindowsLineBreaks) {
  // The last character lies beyond the 16-bit range and takes a surrogate pair in UTF-16, so this
  // also checks that pairs survive both conversions.
  SetClipboardText("Альфа\nБета 𝄞");
  EXPECT_EQ(ClipboardText(), "Альфа\nБета 𝄞");
  // Other programs find Windows' own line breaks there.
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The handle stays the clipboard's property: it is locked for reading and unlocked, never freed.
  // Without Unicode text there, the lock gives null.
  const auto* held = static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(std::wstring(held), L"Альфа\r\nБета \U0001D11E");
  GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  // Closed before SetClipboardText and the paste below need the clipboard again.
  CloseClipboard();
  // And a field pastes it.
  form_->Edit->SetText("");
  SetFocus(Native(*form_->Edit));
  SetClipboardText("Гамма");
  SendMessageW(Native(*form_->Edit), WM_PASTE, 0, 0);
  EXPECT_EQ(form_->Edit->Text(), "Гамма");
}

// --- The timer, the paint box ----------------------------------

TEST_F(ToolkitTest, TimerFiresThroughTheMessageLoopUntilDisabled) {
  TTimer timer;
  // Four ticks are needed: the second throws, and the third and fourth show that the timer
  // outlived the exception.
  int fired = 0;
  timer.OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    if (++fired == 2) throw Exception("сбой");
  };
  // The message loop run until the condition holds, 20 seconds at most.
  const auto pumpUntil = [](const std::function<bool()>& until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!until() && std::chrono::steady_clock::now() < deadline) {
      Sleep(5);
      Pump();
    }
  };
  timer.SetInterval(10);
  // Setting the interval alone must not start the timer.
  EXPECT_FALSE(timer.Enabled());
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  pumpUntil([&] { return fired >= 4; });
  // The failure was shown and the timer went on.
  EXPECT_GE(fired, 4);
  // Exactly one box, as only the second tick throws. Taking it here also keeps TearDown content.
  const std::vector<TMessageBox> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "сбой");
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Enabled());
  const int stopped = fired;
  // A timer of the same interval goes on beside it: by its fifth tick the
  // stopped one would have ticked as well, had it gone on.
  TTimer witness;
  int ticks = 0;
  witness.OnTimer = [&](TObject*) { ++ticks; };
  witness.SetInterval(10);
  witness.SetEnabled(true);
  pumpUntil([&] { return ticks >= 5; });
  EXPECT_GE(ticks, 5);
  EXPECT_EQ(fired, stopped);
}

TEST_F(ToolkitTest, PaintBoxShowsWhatItsCanvasDraws) {
  TPaintBox* box = form_->Box;
  EXPECT_EQ(box->Width(), 120);
  EXPECT_EQ(box->Height(), 60);
  constexpr TRgb Red{200, 0, 0};
  constexpr TRgb Blue{0, 0, 200};
  constexpr TRgb Green{0, 150, 0};
  int textWidth = 0;
  int textHeight = 0;
  // Runs during WM_PAINT and captures this test's locals by reference. The text's size is measured
  // here, where a canvas exists, and used after the painting.
  box->OnPaint = [&](TPaintBox* sender, TCanvas& canvas) {
    EXPECT_EQ(sender, box);
    canvas.FillRect({0, 0, 120, 60}, {255, 255, 255});
    canvas.FillRect({10, 10, 20, 10}, Red);
    canvas.FrameRect({40, 10, 20, 20}, Blue);
    canvas.Line(70, 5, 70, 25, Green);
    canvas.TextOut(5, 35, "Альфа", {0, 0, 0});
    textWidth = canvas.TextWidth("Альфа");
    textHeight = canvas.TextHeight();
  };
  box->Invalidate();
  // Sends the pending WM_PAINT at once, so the picture is there before the pixels are read.
  UpdateWindow(Native(*box));
  Pump();

  const HDC dc = GetDC(Native(*box));
  const auto at = [&](int x, int y) { return GetPixel(dc, x, y); };
  EXPECT_EQ(at(10, 10), RGB(200, 0, 0));
  // The last pixel of the red rectangle: 10 + 20 - 1 = 29 across, 10 + 10 - 1 = 19 down.
  EXPECT_EQ(at(29, 19), RGB(200, 0, 0));
  EXPECT_EQ(at(30, 19), RGB(255, 255, 255));  // the right edge is outside
  EXPECT_EQ(at(40, 10), RGB(0, 0, 200));
  EXPECT_EQ(at(59, 29), RGB(0, 0, 200));      // the frame inside the rectangle
  EXPECT_EQ(at(50, 20), RGB(255, 255, 255));  // no fill
  EXPECT_EQ(at(70, 5), RGB(0, 150, 0));
  EXPECT_EQ(at(70, 25), RGB(0, 150, 0));  // both ends drawn
  EXPECT_EQ(at(70, 26), RGB(255, 255, 255));
  // Some of the text's pixels are dark, none beyond its width.
  int dark = 0;
  int right = 0;
  // The shapes above end at row 29 and the text starts at 35, so a dark pixel in these rows
  // belongs to the text. The red part is enough to tell black (0) from the white ground (255).
  for (int y = 35; y < 35 + textHeight; ++y) {
    for (int x = 0; x < 120; ++x) {
      if (GetRValue(at(x, y)) < 128) {
        ++dark;
        right = std::max(right, x);
      }
    }
  }
  ReleaseDC(Native(*box), dc);
  EXPECT_GT(dark, 20);
  EXPECT_GT(textHeight, 8);
  EXPECT_LE(right, 5 + textWidth);

  // The same picture as a PNG file.
  const std::string file = std::string(TARVELA_PICTURE_DIR) + "/toolkit-paintbox.png";
  ASSERT_TRUE(box->SaveImage(file));
  std::ifstream saved(file, std::ios::binary);
  char signature[8]{};
  saved.read(signature, 8);
  EXPECT_EQ(std::string(signature, 8), "\x89PNG\r\n\x1a\n");
  // A folder that does not exist gives false, not an exception.
  EXPECT_FALSE(box->SaveImage(std::string(TARVELA_PICTURE_DIR) + "/no such folder/x.png"));
  // The form outlives this test; a later repaint would otherwise call a lambda whose captured
  // locals are gone.
  box->OnPaint = nullptr;
}

// --- The file dialogs -------------------------------------------------------------

// A user at the standard file dialog, answering it from a timer that its own
// message loop runs: types a name and presses OK, or cancels; and notes the
// dialog's title and the kinds of file its list offers.
struct TDialogUser {
  std::wstring Typed;  // empty: cancel
  std::string Title;
  std::vector<std::string> Kinds;
  bool Answered = false;

  // A timer procedure gets no pointer of the caller's, so the user at work is kept here. This
  // allows one dialog at a time.
  static TDialogUser* Current;

  // Called about every 50 ms while the dialog is open. It does nothing until the dialog is
  // visible, then answers once.
  static void CALLBACK Answer(HWND, UINT, UINT_PTR id, DWORD) {
    TDialogUser& user = *Current;
    HWND dialog = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
          wchar_t name[16]{};
          GetClassNameW(window, name, 16);
          // #32770 is the window class of Windows' standard dialogs.
          if (IsWindowVisible(window) && std::wstring(name) == L"#32770") {
            *reinterpret_cast<HWND*>(found) = window;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr || user.Answered) return;
    user.Answered = true;
    // A timer without a window gets its id from Windows, not from SetTimer's argument, so the id
    // passed in is the one to stop.
    KillTimer(nullptr, id);
    user.Title = TextOf(dialog);
    // cmb1 is the dialog's list of file types.
    const HWND kinds = GetDlgItem(dialog, cmb1);
    for (int i = 0; i < ComboBox_GetCount(kinds); ++i) {
      wchar_t text[128]{};
      SendMessageW(kinds, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      user.Kinds.push_back(Utf8(text));
    }
    if (user.Typed.empty()) {
      // Posted rather than sent, so that this procedure returns before the dialog begins to close.
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    // The name field: a combo box in some versions of the dialog, an edit in others.
    for (int field : {cmb13, edt1}) SetDlgItemTextW(dialog, field, user.Typed.c_str());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  }

  // Blocks until the dialog closes. The timer has to be set beforehand, because nothing after the
  // call runs while the dialog is open.
  std::optional<std::string> Use(const TForm* owner, const TFileDialog& dialog) {
    Current = this;
    SetTimer(nullptr, 0, 50, Answer);
    return ShowStandardFileDialog(owner, dialog);
  }
};

TDialogUser* TDialogUser::Current = nullptr;

TEST_F(ToolkitTest, FileDialogsOfferTheFilterAndAddTheExtension) {
  const std::string folder = TARVELA_PICTURE_DIR;
  const TFileDialog save{.Kind = TFileDialogKind::Save,
                         .Title = "Сохранить состав",
                         .Filter = "Составы (*.json)|*.json|Все файлы (*)|*",
                         .DefaultExt = "json",
                         .FileName = folder + "/старый.json"};
  // Typed without an extension, so the ".json" in the result can only come from DefaultExt.
  TDialogUser typing{.Typed = WindowsPath(folder + "/новый")};
  const std::optional<std::string> chosen = typing.Use(form_, save);
  EXPECT_EQ(typing.Title, "Сохранить состав");
  EXPECT_EQ(typing.Kinds, (std::vector<std::string>{"Составы (*.json)", "Все файлы (*)"}));
  ASSERT_TRUE(chosen.has_value());
  wchar_t expected[MAX_PATH]{};
  // Brings the expected path to Windows' full form, with backslashes, as the dialog returns it.
  GetFullPathNameW(WindowsPath(folder + "/новый.json").c_str(), MAX_PATH, expected, nullptr);
  EXPECT_EQ(Utf16(*chosen), expected);

  // Typed stays empty, which makes Answer cancel; the result is then no name at all.
  TDialogUser cancelling;
  EXPECT_EQ(cancelling.Use(form_, {.Kind = TFileDialogKind::Open, .Title = "Открыть"}),
            std::nullopt);
  EXPECT_TRUE(cancelling.Answered);
  EXPECT_EQ(cancelling.Title, "Открыть");
}

// --- Secondary windows ------------------------------------------------------------

const TControlDescription SecondControls[] = {
    {.Kind = TControlKind::Label, .Name = "Note", .Bounds = {8, 8, 100, 20}, .Caption = "Шансы"},
};
const TFormDescription SecondDescription{.Name = "Second",
                                         .Caption = "Второе окно",
                                         .Bounds = {1000, 400, 200, 100},
                                         .Controls = SecondControls};

TEST_F(ToolkitTest, SecondaryWindowStaysWithItsOwner) {
  auto second = std::make_unique<TForm>(form_, SecondDescription);
  const HWND window = Native(*second);
  // An owned window, not a child: it is a top-level window that Windows keeps above its owner.
  EXPECT_EQ(GetWindow(window, GW_OWNER), Native(*form_));
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD, 0);
  second->Show();
  Pump();
  EXPECT_TRUE(second->Visible());
  // Closing it hides it; the program goes on.
  second->Close();
  Pump();
  EXPECT_FALSE(second->Visible());
  EXPECT_FALSE(QuitPosted());
  EXPECT_TRUE(form_->Visible());

  // Its windows go with its owner's, and the form itself after them.
  auto owner = std::make_unique<TForm>(Application, SecondDescription);
  auto owned = std::make_unique<TForm>(owner.get(), SecondDescription);
  // Taken while the window exists, to ask about it once the owner is gone.
  const HWND ownedWindow = Native(*owned);
  // Destroys the owner first, the reverse of the usual order. The owned window goes too, but its
  // TForm object is still held by owned and must survive being deleted after its window.
  owner.reset();
  EXPECT_FALSE(IsWindow(ownedWindow));
  owned.reset();
}

}  // namespace
