// The window under the keyboard alone: Tab goes along the tab order of the
// sheet in front, and Enter, the keypad's Enter or Space presses the
// button that has the focus, and no other; elsewhere Enter presses none.

#include <gtest/gtest.h>

#include "hands.h"

namespace {

using TLines = std::vector<std::string>;
using TClicks = std::map<std::string, int>;

class WindowKeyboardTest : public testing::Test {
 protected:
  void SetUp() override { Hands().Reset(); }
  void TearDown() override {
    const std::vector<TMessageBox> boxes = Hands().TakeBoxes();
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].Text);
    Hands().Reset();  // every button does its own work again
  }
};

const char* const Buttons[] = {"Button1", "Button3", "Button4", "Button5", "Button6"};

TEST_F(WindowKeyboardTest, TabGoesAlongTheTabOrderOfTheSheetInFront) {
  THands& hands = Hands();
  hands.Focus("PageControl1");
  const TLines composition = {"Edit1",   "ComboBox1", "ComboBox2",   "ComboBox4", "ComboBox3",
                              "Edit2",   "Memo1",     "Memo2",       "Button1",   "Button3",
                              "Button4", "Button5",   "PageControl1"};
  // Past the last control the focus comes round to the tabs, or on a page
  // leaves the window's controls; Shift+Tab comes back.
  const auto reached = [&](const std::string& next) {
    return next == "PageControl1" && !hands.TabComesRound() ? std::string() : next;
  };
  for (const std::string& next : composition) {
    hands.Press("Tab");
    EXPECT_EQ(hands.Focused(), reached(next));
  }
  hands.Press("Shift+Tab");
  EXPECT_EQ(hands.Focused(), "Button5");

  // A field that Tab reaches shows its text selected, so typing replaces it.
  hands.Type("Edit2", "Бета");
  hands.Focus("ComboBox3");
  hands.Press("Tab");
  ASSERT_EQ(hands.Focused(), "Edit2");
  EXPECT_EQ(hands.Selection("Edit2"), std::make_pair(0, 4));

  hands.Click("TabSheet2");
  hands.Focus("PageControl1");
  for (const char* next : {"Memo3", "Button6", "PageControl1"}) {
    hands.Press("Tab");
    EXPECT_EQ(hands.Focused(), reached(next));
  }
}

// Every button of the window, each counted in place of what it does: the
// key on it clicks it once, with itself as the sender, and no other.
TEST_F(WindowKeyboardTest, AKeyOnAFocusedButtonClicksIt) {
  THands& hands = Hands();
  hands.CountClicks();
  for (const char* key : {"Enter", "Keypad Enter", "Shift+Enter", "Space"}) {
    for (const char* button : Buttons) {
      SCOPED_TRACE(std::string(key) + " on " + button);
      hands.Focus(button);
      hands.Press(key);
      EXPECT_EQ(hands.TakeClicks(), (TClicks{{button, 1}}));
    }
  }
}

// Enter is a button's only where the button has the focus: in a field,
// a selector, a text box or on the tabs it presses nothing.
TEST_F(WindowKeyboardTest, EnterElsewhereClicksNoButton) {
  THands& hands = Hands();
  hands.CountClicks();
  for (const char* control :
       {"Edit1", "ComboBox1", "ComboBox4", "Edit2", "Memo1", "Memo3", "Memo4", "PageControl1"}) {
    SCOPED_TRACE(control);
    hands.Focus(control);
    hands.Press("Enter");
    hands.Press("Keypad Enter");
    EXPECT_EQ(hands.TakeClicks(), TClicks{});
  }
  // Nor does Ctrl+Enter or Alt+Enter on a button, which shortcuts may take.
  hands.Focus("Button1");
  for (const char* key : {"Ctrl+Enter", "Alt+Enter"}) {
    SCOPED_TRACE(key);
    hands.Press(key);
    EXPECT_EQ(hands.TakeClicks(), TClicks{});
  }
}

// The real handlers behind the keys: Enter, the keypad's Enter and Space
// on «Добавить» add the fighter the fields describe, Enter on «НАЧАТЬ»
// plays the battle; Enter in a text box is a line break, not a click.
TEST_F(WindowKeyboardTest, KeysOnTheButtonsRunTheirHandlers) {
  THands& hands = Hands();
  hands.Type("Edit1", "Альфа");
  for (const char* key : {"Enter", "Keypad Enter", "Space"}) {
    hands.Focus("Button1");
    hands.Press(key);
  }
  EXPECT_EQ(Lines("Memo1"), (TLines{"Альфа - маг вне категорий", "Альфа - маг вне категорий",
                                    "Альфа - маг вне категорий"}));
  hands.Type("Memo2", "план\nдва");
  EXPECT_EQ(Lines("Memo2"), (TLines{"план", "два"}));
  EXPECT_EQ(hands.Teams().Defenders.size(), 0u);

  hands.Click("TabSheet2");
  hands.Focus("Button6");
  hands.Press("Enter");
  EXPECT_FALSE(Lines("Memo4").empty());
}

}  // namespace
