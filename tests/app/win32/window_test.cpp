// The window on Windows' own controls, what only this platform shows: its
// layout and fonts as described, the tab order and the keys, the dispatch
// that shows an escaping exception and goes on, the program's own start
// and close, its icon, and its scaling for other dots per inch. What the
// window does is tested on every platform by the suite in tests/app.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "hands.h"
#include "support.h"

#include "app/odds_form.h"
#include "engine/fighter.h"

using tarvela::SideAttackers;
using tarvela::SideDefenders;

namespace {

class WindowTest : public testing::Test {
 protected:
  void SetUp() override { ResetWindow(); }
  void TearDown() override { EXPECT_TRUE(TakeBoxes().empty()); }
};

HWND ByName(std::string_view name) {
  return Native(*dynamic_cast<TControl*>(Form1->FindComponent(name)));
}

TFontDescription WindowFont() { return Form1Description.Font; }

LOGFONTW FontOf(HWND window) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

// --- The window as described ------------------------------------------------

// What only Windows has of the layout: the frame the system adds around the
// inside and the menu bar, the fonts by the described name and weight, the
// controls' styles. Places, fonts' heights, texts and items are tested on
// every platform (layout_test.cpp).
TEST_F(WindowTest, OpensAsDescribed) {
  ASSERT_EQ(DpiOf(Native(*Form1)), 96) << "the layout is checked at 96 dots per inch";
  const HWND window = Native(*Form1);
  EXPECT_EQ(Form1->Caption(), TextOf(window));

  // The frame is what the system adds, with the menu bar above the inside.
  RECT outer{};
  GetWindowRect(window, &outer);
  RECT expected{0, 0, 815, 525};
  AdjustWindowRectEx(&expected, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                     GetMenu(window) != nullptr,
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  EXPECT_EQ(outer.right - outer.left, expected.right - expected.left);
  EXPECT_EQ(outer.bottom - outer.top, expected.bottom - expected.top);
  // A frame that does not resize, as the window does not.
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME, 0);

  // Every control in the font the description gives, by name and weight.
  for (const TControlDescription& entry : Form1Description.Controls) {
    SCOPED_TRACE(std::string(entry.Name));
    const TFontDescription described = entry.Font.value_or(WindowFont());
    const LOGFONTW font = FontOf(ByName(entry.Name));
    EXPECT_EQ(Utf8(font.lfFaceName), described.Name);
    EXPECT_EQ(font.lfHeight, described.Height);
    EXPECT_EQ(font.lfWeight, described.Bold ? FW_BOLD : FW_NORMAL);
  }

  // Drop-down selectors that take typed text; text boxes that wrap under a
  // vertical scroll bar.
  for (TComboBox* box : {Form1->ComboBox1, Form1->ComboBox2, Form1->ComboBox3, Form1->ComboBox4}) {
    EXPECT_EQ(SendMessageW(Native(*box), CB_GETCOUNT, 0, 0), box->Items->Count());
    EXPECT_EQ(GetWindowLongPtrW(Native(*box), GWL_STYLE) & CBS_DROPDOWNLIST, CBS_DROPDOWN);
  }
  for (TMemo* memo : {Form1->Memo1, Form1->Memo2, Form1->Memo3, Form1->Memo4}) {
    const LONG_PTR style = GetWindowLongPtrW(Native(*memo), GWL_STYLE);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & (WS_HSCROLL | ES_AUTOHSCROLL | ES_READONLY));
  }
}

TEST_F(WindowTest, ProgramIconIsTheResource) {
  const HICON icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
  ASSERT_NE(icon, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP picture{};
  GetObjectW(info.hbmColor, sizeof picture, &picture);
  EXPECT_EQ(picture.bmWidth, 32);
  EXPECT_EQ(picture.bmHeight, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_NE(GetClassLongPtrW(Native(*Form1), GCLP_HICON), 0);
}

// --- The focus ----------------------------------------------------------------

// The window opens with the focus on the tabs, first in the tab order, and
// the focus frame shown from the start rather than once a key is pressed.
TEST_F(WindowTest, TheFocusStartsOnTheTabsAndShows) {
  Form1->Show();
  Pump();
  const HWND tabs = Native(*Form1->PageControl1);
  EXPECT_EQ(GetFocus(), tabs);
  EXPECT_EQ(SendMessageW(tabs, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0);
}

// --- Text boxes -------------------------------------------------------------

// A lone surrogate typed into a name, as Windows sends a character beyond
// the first 65536 one UTF-16 unit at a time, is no character: refused, not
// taken changed.
TEST_F(WindowTest, ALoneSurrogateTypedIntoANameIsRefused) {
  EraseField(Form1->Edit1);
  for (wchar_t unit : {L'A', wchar_t{0xD800}, L'B'}) {
    SendMessageW(Native(*Form1->Edit1), WM_CHAR, unit, 1);
  }
  EraseField(Form1->ComboBox1);
  TypeText(Form1->ComboBox1, "маг");
  Click(Form1->Button1);
  const std::vector<TMessageBox> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find("нельзя сохранить"), std::string::npos) << boxes[0].Text;
  EXPECT_EQ(Form1->Battle().FighterCount(SideAttackers), 0);
}

// A long line is one line of the text, shown on several.
TEST_F(WindowTest, TextBoxesWrapLongLines) {
  const std::string longLine(300, 'w');
  Form1->Memo3->Lines->Add(longLine);
  Pump();  // lines appended outside a handler reach the box when the loop runs
  EXPECT_EQ(LinesOf(Form1->Memo3), std::vector<std::string>{longLine});
  EXPECT_GT(SendMessageW(Native(*Form1->Memo3), EM_GETLINECOUNT, 0, 0), 1);
}

// --- Scaling ------------------------------------------------------------------

TEST_F(WindowTest, ScalesToTheDotsPerInchOfItsMonitor) {
  const HWND window = Native(*Form1);
  // As Windows tells a window moved to a monitor of twice the dots per inch.
  const auto change = [&](int dpi) {
    RECT suggested{Scale(171, dpi), Scale(134, dpi), 0, 0};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  };
  change(192);
  // The inside, which the tests' screen cannot hold at this size, is the
  // page control's, scrolled within the window.
  const RECT pages = PlaceOf(ByName("PageControl1"));
  EXPECT_EQ(pages.right - pages.left, 2 * 815);
  EXPECT_EQ(pages.bottom - pages.top, 2 * 525);
  RECT inside{};
  for (const char* name : {"Edit1", "Memo2", "Button5", "Label8"}) {
    SCOPED_TRACE(name);
    const TControlDescription* entry = nullptr;
    for (const TControlDescription& each : Form1Description.Controls) {
      if (each.Name == name) entry = &each;
    }
    const RECT place = PlaceOf(ByName(name));
    EXPECT_EQ(place.left, 2 * entry->Bounds.Left);
    EXPECT_EQ(place.right - place.left, 2 * entry->Bounds.Width);
    EXPECT_EQ(FontOf(ByName(name)).lfHeight, 2 * entry->Font->Height);
  }
  change(96);
  GetClientRect(window, &inside);
  EXPECT_EQ(inside.right, 815);
  EXPECT_EQ(PlaceOf(ByName("Button5")).left, 416);
  EXPECT_EQ(FontOf(ByName("Button5")).lfHeight, -16);
}

// Where the main window stands, outside, at the dots per inch given and at
// the place it is described, 171 by 134 at 96 dots per inch.
void FrameOfForm1At(int dpi, RECT& frame) {
  const HWND window = Native(*Form1);
  frame = {0, 0, Scale(815, dpi), Scale(525, dpi)};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)),
                     GetMenu(window) != nullptr,
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  OffsetRect(&frame, Scale(171, dpi) - frame.left, Scale(134, dpi) - frame.top);
}

// Every window opens inside the work area of its monitor, clear of the
// taskbar, wherever it stood or its description places it: the odds
// window left crossing the bottom right corner comes back inside when it
// is shown again, and the main window at 150 % dots per inch (1223 pixels
// wide and over 800 high where it is described, 256 by 201) fits the
// work area (the tests' screen is 1280 x 1024).
TEST_F(WindowTest, WindowsOpenInsideTheWorkArea) {
  const HWND window = Native(*Form1);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT area = monitor.rcWork;
  const auto inside = [&](HWND shown) {
    RECT frame{};
    GetWindowRect(shown, &frame);
    EXPECT_GE(frame.left, area.left);
    EXPECT_GE(frame.top, area.top);
    EXPECT_LE(frame.right, area.right);
    EXPECT_LE(frame.bottom, area.bottom);
  };
  THands& hands = Hands();
  hands.Focus("PageControl1");
  hands.Press("F6");
  ASSERT_TRUE(hands.Visible("OddsForm"));
  const HWND odds = Native(*Form1->OddsForm());
  inside(odds);
  hands.Close("OddsForm");
  SetWindowPos(odds, nullptr, area.right - 100, area.bottom - 100, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  hands.Press("F6");
  ASSERT_TRUE(hands.Visible("OddsForm"));
  inside(odds);
  hands.Close("OddsForm");

  const auto changeDpi = [&](int dpi) {
    RECT suggested{Scale(171, dpi), Scale(134, dpi), 0, 0};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  };
  changeDpi(144);
  RECT frame{};
  FrameOfForm1At(144, frame);
  ASSERT_TRUE(frame.right > area.right || frame.bottom > area.bottom)
      << "the screen holds the window at 150 % where it is described";
  // Moved in as the dots per inch change, and again as it is shown; the
  // screen holds its size, so nothing scrolls.
  inside(window);
  Form1->Show();
  inside(window);
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  // Back at 96 dots per inch, where it is described, which it fits.
  changeDpi(96);
  Form1->Show();
  GetWindowRect(window, &frame);
  EXPECT_EQ(std::make_pair(frame.left, frame.top), std::make_pair(171L, 134L));
}

// A window larger than the work area, the main window and the odds window
// at 200 % on the tests' 1280 x 1024 screen, is no larger than the area and
// scrolls: Tab brings every control into view as it takes the focus, on
// every sheet; the wheel and the scroll bars move the controls. Back at a
// size the screen holds, the window stands as described, unscrolled.
TEST_F(WindowTest, AWindowLargerThanTheWorkAreaScrollsEveryControlIntoView) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(
      GetMonitorInfoW(MonitorFromWindow(Native(*Form1), MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT area = monitor.rcWork;
  const auto changeDpi = [](HWND window, int dpi) {
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT suggested{MulDiv(frame.left, dpi, DpiOf(window)), MulDiv(frame.top, dpi, DpiOf(window)), 0,
                   0};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  };
  THands& hands = Hands();
  hands.Focus("PageControl1");
  hands.Press("F6");
  ASSERT_TRUE(hands.Visible("OddsForm"));
  const HWND odds = Native(*Form1->OddsForm());

  for (const HWND window : {odds, Native(*Form1)}) {
    SCOPED_TRACE(window == odds ? "OddsForm" : "Form1");
    changeDpi(window, 192);
    SetForegroundWindow(window);
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_GE(frame.left, area.left);
    EXPECT_GE(frame.top, area.top);
    EXPECT_LE(frame.right, area.right);
    EXPECT_LE(frame.bottom, area.bottom);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_NE(style & WS_VSCROLL, 0);
    RECT view{};
    GetClientRect(window, &view);

    // Whole in view, or as much of it as the window shows.
    const auto inView = [&](HWND control) {
      RECT place{};
      GetWindowRect(control, &place);
      MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
      RECT shown{};
      IntersectRect(&shown, &place, &view);
      return shown.right - shown.left ==
                 std::min(place.right - place.left, view.right - view.left) &&
             shown.bottom - shown.top == std::min(place.bottom - place.top, view.bottom - view.top);
    };
    const HWND pages = window == odds ? nullptr : ByName("PageControl1");
    const int sheets = pages != nullptr ? TabCtrl_GetItemCount(pages) : 1;
    for (int sheet = 0; sheet < sheets; ++sheet) {
      SCOPED_TRACE(sheet);
      if (pages != nullptr) {
        SetFocus(pages);
        while (TabCtrl_GetCurSel(pages) != sheet) hands.Press("Ctrl+Tab");
      }
      std::set<HWND> reached;
      for (int press = 0; press < 60; ++press) {
        hands.Press("Tab");
        HWND focus = GetFocus();
        ASSERT_TRUE(focus != nullptr && IsChild(window, focus));
        if (HWND parent = GetParent(focus); SendMessageW(parent, CB_GETCOUNT, 0, 0) > 0) {
          focus = parent;  // the field of a selector
        }
        EXPECT_TRUE(inView(focus)) << TextOf(focus);
        reached.insert(focus);
      }
      EnumChildWindows(
          window,
          [](HWND control, LPARAM found) -> BOOL {
            const auto& reached = *reinterpret_cast<std::set<HWND>*>(found);
            if ((GetWindowLongPtrW(control, GWL_STYLE) & WS_TABSTOP) != 0 &&
                IsWindowVisible(control) && IsWindowEnabled(control)) {
              EXPECT_TRUE(reached.count(control) == 1) << TextOf(control) << " is never reached";
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&reached));
    }

    // The scroll bar to the top, and the wheel turned towards the user.
    SendMessageW(window, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_GT(GetScrollPos(window, SB_VERT), 0);
    SendMessageW(window, WM_VSCROLL, SB_BOTTOM, 0);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    GetScrollInfo(window, SB_VERT, &bar);
    EXPECT_EQ(bar.nPos, bar.nMax + 1 - static_cast<int>(bar.nPage));

    // At 96 dots per inch, which the screen holds: unscrolled, no bars,
    // the main window where it is described.
    changeDpi(window, 96);
    if (window != odds) {
      RECT described{171, 134, 0, 0};
      SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&described));
    }
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
    if (window != odds) {
      EXPECT_EQ(PlaceOf(ByName("PageControl1")).left, 0);
      EXPECT_EQ(PlaceOf(ByName("PageControl1")).top, 0);
      GetClientRect(window, &view);
      EXPECT_EQ(view.right, 815);
      EXPECT_EQ(view.bottom, 525);
    }
  }
  hands.Close("OddsForm");
}

// The program as a user starts it, with the arguments given.
PROCESS_INFORMATION StartProgram(const std::wstring& arguments) {
  std::wstring commandLine = L"\"" + WindowsPath(TARVELA_WINDOW_EXE) + L"\"" + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    ADD_FAILURE() << "cannot start the program, error " << GetLastError();
  }
  return process;
}

// The first visible window of the process, once it is up; null after 15 s.
HWND WaitForWindowOf(DWORD processId) {
  struct TSearch {
    DWORD Process;
    HWND Found;
  } search{processId, nullptr};
  for (int tries = 0; tries < 300 && search.Found == nullptr; ++tries) {
    Sleep(50);
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* wanted = reinterpret_cast<TSearch*>(data);
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          if (owner == wanted->Process && IsWindowVisible(window)) wanted->Found = window;
          return wanted->Found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
  }
  return search.Found;
}

// Waits for the process to end and returns its exit status.
DWORD EndOf(PROCESS_INFORMATION& process) {
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

// The real program: started as a user starts it, its window closed as the
// user closes it, it ends with status 0.
TEST(Program, StartsAndEndsWithStatusZeroWhenClosed) {
  PROCESS_INFORMATION process = StartProgram(L"");
  ASSERT_NE(process.hProcess, nullptr);
  const HWND window = WaitForWindowOf(process.dwProcessId);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(TextOf(window), "Генератор Битв Тарвелы.");
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(EndOf(process), 0u);
}

// A command line the program cannot read: started from Explorer or a
// shortcut it has no console, so the message shows in an error box, and
// the program ends with status 2 once the box is closed, having opened no
// window of its own.
TEST(Program, ShowsABadCommandLineInAnErrorBoxAndEndsWithStatusTwo) {
  PROCESS_INFORMATION process = StartProgram(L" --bogus");
  ASSERT_NE(process.hProcess, nullptr);
  const HWND box = WaitForWindowOf(process.dwProcessId);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(TextOf(box), "Генератор Битв Тарвелы");
  std::string text;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM data) -> BOOL {
        *reinterpret_cast<std::string*>(data) += TextOf(child) + "\n";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  EXPECT_NE(text.find("«--bogus» — неизвестный параметр"), std::string::npos) << text;
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(EndOf(process), 2u);
}

}  // namespace
