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

// Two fighters a side entered by the keyboard alone: each field that Tab
// or Shift+Tab reaches, a selector that had the focus before included,
// shows its whole text selected, so that what is typed replaces the last
// fighter's entry instead of going in front of it.
TEST_F(WindowKeyboardTest, TwoFightersASideEnteredByTheKeyboardAlone) {
  THands& hands = Hands();
  const auto press = [&](std::string_view key, int times) {
    for (int i = 0; i < times; ++i) hands.Press(key);
  };
  hands.Focus("PageControl1");
  // Name, class, level, then six Tabs on to «Добавить» (Button1).
  hands.Press("Tab");
  // Three fields in their tab order, six Tabs on to the side's «Добавить»,
  // pressed with `key`, and back to the first field.
  const auto enter = [&](std::string_view fields, std::string_view first, std::string_view button,
                         std::string_view key) {
    const std::size_t one = fields.find('|');
    const std::size_t two = fields.rfind('|');
    ASSERT_EQ(hands.Focused(), first);
    hands.Type("", fields.substr(0, one));
    hands.Press("Tab");
    hands.Type("", fields.substr(one + 1, two - one - 1));
    hands.Press("Tab");
    hands.Type("", fields.substr(two + 1));
    press("Tab", 6);
    ASSERT_EQ(hands.Focused(), button);
    hands.Press(key);
    press("Shift+Tab", 8);
  };
  for (const char* fighter : {"Альфа|боец|3", "Бета|вампир|5"}) {
    enter(fighter, "Edit1", "Button1", "Space");
    if (HasFatalFailure()) return;
  }
  // The defenders' fields go level, class, name; «Добавить» (Button5) is
  // six Tabs on from the name.
  press("Tab", 3);
  for (const char* fighter : {"2|маг|Гамма", "ВК|боец|Дельта"}) {
    enter(fighter, "ComboBox4", "Button5", "Enter");
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(Lines("Memo1"), (TLines{"Альфа - боец 3 уровня", "Бета - вампир 5 уровня"}));
  EXPECT_EQ(Lines("Memo2"), (TLines{"Гамма - маг 2 уровня", "Дельта - боец вне категорий"}));
  const tarvela::TRosters teams = hands.Teams();
  ASSERT_EQ(teams.Attackers.size(), 2u);
  ASSERT_EQ(teams.Defenders.size(), 2u);
  EXPECT_EQ(teams.Attackers[1].Name, "Бета");
  EXPECT_EQ(teams.Defenders[1].Name, "Дельта");
}

// Ctrl+Tab and Ctrl+PgDn bring the next sheet to the front, Ctrl+Shift+Tab
// and Ctrl+PgUp the one before, round at either end, from a field on a
// sheet as from the tabs; the focus stays where keys still reach.
TEST_F(WindowKeyboardTest, CtrlTabAndCtrlPageKeysSwitchTheSheets) {
  THands& hands = Hands();
  hands.Focus("Edit1");
  const std::pair<const char*, const char*> steps[] = {
      {"Ctrl+Tab", "TabSheet2"},      {"Ctrl+Tab", "TabSheet3"},
      {"Ctrl+Tab", "TabSheet1"},      {"Ctrl+Shift+Tab", "TabSheet3"},
      {"Ctrl+PageDown", "TabSheet1"}, {"Ctrl+PageDown", "TabSheet2"},
      {"Ctrl+PageUp", "TabSheet1"},   {"Ctrl+PageUp", "TabSheet3"},
  };
  for (const auto& [keys, sheet] : steps) {
    SCOPED_TRACE(keys);
    hands.Press(keys);
    EXPECT_EQ(hands.SheetInFront(), sheet);
    EXPECT_TRUE(hands.Visible(sheet));
    EXPECT_NE(hands.Focused(), "");
  }
  // Typing goes on where the focus is: a field's text is no sheet key.
  EXPECT_EQ(hands.Text("Edit1"), "");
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
