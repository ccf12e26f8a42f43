// A careless user at the window: a seeded stream of random clicks, keys,
// typed and pasted text, picked items and the commands of the fields' own
// menus over all three tab sheets, each through the platform's hands. The
// program must come through it running, with both teams within their
// limits and every fighter one the window could have added.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/fighter.h"
#include "engine/text.h"
#include "hands.h"
#include "platform/utf16.h"

namespace {

constexpr std::uint32_t StreamSeed = 20261222;
// The hands of a backend whose every act is a round trip to another
// process (the browser's driver) play the start of the same stream.
#ifndef TARVELA_CARELESS_EVENTS
#define TARVELA_CARELESS_EVENTS 8000
#endif
constexpr int StreamLength = TARVELA_CARELESS_EVENTS;

class TRandomUser {
 public:
  explicit TRandomUser(std::uint32_t seed) : random_(seed) {}

  // Plays one event; returns what it did, for the report of a failure.
  std::string Act() {
    const int pick = Below(100);
    if (pick < 28) return ClickSomewhere();
    if (pick < 40) return ClickAButton();
    if (pick < 64) return PressKey();
    if (pick < 76) return TypeText();
    if (pick < 82) return Erase();
    if (pick < 87) return Paste();
    if (pick < 94) return PickAnItem();
    if (pick < 97) return ShowTab();
    return EditMenu();
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <class T>
  const T& OneOf(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
  }

  // The shown controls of a list.
  static std::vector<std::string> ShownOf(const std::vector<std::string>& names) {
    std::vector<std::string> shown;
    for (const std::string& name : names) {
      if (Hands().Visible(name)) shown.push_back(name);
    }
    return shown;
  }

  std::string ClickSomewhere() {
    // Mostly on a control, where clicks do something; sometimes anywhere.
    const THands::TPlace window = Hands().Place("Form1");
    std::string on = "Form1";
    THands::TClickAt click;
    click.X = Below(window.Width);
    click.Y = Below(window.Height);
    if (Chance(70)) {
      const std::vector<std::string> shown = Hands().ShownControls();
      if (!shown.empty()) {
        on = OneOf(shown);
        const THands::TPlace control = Hands().Place(on);
        click.X = Below(std::max(1, control.Width));
        click.Y = Below(std::max(1, control.Height));
      }
    }
    click.Button = Below(10) < 8 ? THands::TMouseButton::Left : THands::TMouseButton::Middle;
    click.Shift = Chance(10);
    click.Double = Chance(15);
    const std::string hit = Hands().ClickAt(on, click);
    return std::string(click.Button == THands::TMouseButton::Left ? "left" : "middle") +
           (click.Double ? " double" : "") + (click.Shift ? " shift" : "") + " click at " +
           std::to_string(click.X) + "," + std::to_string(click.Y) + " of " + on + " on " + hit;
  }

  // The buttons are what a user clicks most.
  std::string ClickAButton() {
    const std::vector<std::string> shown =
        ShownOf({"Button1", "Button3", "Button4", "Button5", "Button6"});
    if (shown.empty()) return "no button shown";
    std::string button = OneOf(shown);
    // «Очистить» less often than the others, so that the teams grow.
    if ((button == "Button3" || button == "Button4") && Chance(75)) button = OneOf(shown);
    Hands().Click(button);
    return "button " + button;
  }

  // An item picked from a selector's drop-down list with the keys.
  std::string PickAnItem() {
    const std::vector<std::string> shown =
        ShownOf({"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"});
    if (shown.empty()) return "no selector shown";
    const std::string& box = OneOf(shown);
    const int steps = Below(static_cast<int>(Hands().Items(box).size()) + 2);
    std::vector<bool> down;
    for (int i = 0; i < steps; ++i) down.push_back(Chance(80));
    const bool take = Chance(85);
    if (!Hands().PickWithKeys(box, down, take)) return "no list opened by " + box;
    return "picked from " + box + " after " + std::to_string(steps) + " steps" +
           (take ? "" : ", left");
  }

  // Select all, delete: a field begun again.
  std::string Erase() {
    const std::string target = KeyOrFieldTarget();
    Hands().Press("Ctrl+A");
    Hands().Press("Delete");
    return "erased " + target;
  }

  std::string PressKey() {
    static const std::vector<std::string> keys = {
        "Tab",
        "Shift+Tab",
        "Enter",
        "Keypad Enter",
        "Space",
        "Escape",
        "Backspace",
        "Delete",
        "Left",
        "Right",
        "Up",
        "Down",
        "Alt+Down",
        "Home",
        "Shift+End",
        "PageUp",
        "PageDown",
        "F4",
        "Ctrl+A",
        "Ctrl+C",
        "Ctrl+X",
        "Ctrl+V",
        "Ctrl+Z",
        "Ctrl+Y",
        "Shift+Insert",
        "Shift+Delete",
        "Ctrl+Tab",
        "Ctrl+PageDown",
        "Ctrl+Backspace",
    };
    const std::string& key = OneOf(keys);
    const std::string target = Hands().Focused();
    Hands().Press(key);
    return "key " + key + " to " + (target.empty() ? "the window" : target);
  }

  // A text as a careless user types or pastes it: letters of both
  // alphabets, digits, blanks, and now and then a line break, another
  // control character, a separator, half of a surrogate pair or a whole one.
  std::string RandomText(int longest) {
    static const std::u16string common =
        u"абвгдежзийклмнопрстуфхцчшщъыьэюяАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
        u"abcdefghijklmnopqrstuvwxyzABCKMOPTX0123456789 -.,!?«»";
    static const std::vector<char16_t> rare = {u'\n',  u'\r',  u'\t',  0x0085, 0x009B, 0x2028,
                                               0x2029, 0xD83D, 0xDC09, 0x0000, 0x001B, 0x00A0};
    std::u16string text;
    const int length = Chance(3) ? tarvela::MaxNameLength - 2 + Below(5) : Below(longest + 1);
    for (int i = 0; i < length; ++i) {
      if (Chance(2)) {
        text += OneOf(rare);
      } else if (Chance(1)) {
        text += u"\U0001F409";
      } else {
        text += common[static_cast<std::size_t>(Below(static_cast<int>(common.size())))];
      }
    }
    if (Chance(10)) {
      // The texts the selectors know, whole or begun.
      static const std::vector<std::u16string> known = {
          u"маг", u"боец", u"вампир", u"ВК", u"вк", u"BK", u"1", u"3", u"7", u"9", u"mage"};
      text = OneOf(known);
    }
    return tarvela::Utf8(text);  // a lone surrogate as its own three bytes
  }

  std::string TypeText() {
    const std::string text = RandomText(8);
    const std::string target = KeyOrFieldTarget();
    Hands().Type("", text);
    return "typed " + std::to_string(Units(text).size()) + " units to " + target;
  }

  std::string Paste() {
    const int what = Below(5);
    if (what < 2) {
      Hands().EmptyClipboard(what == 1);
    } else {
      Hands().SetClipboard(RandomText(40));
    }
    const std::string target = KeyOrFieldTarget();
    Hands().Press(Chance(50) ? "Ctrl+V" : "Shift+Insert");
    return std::string("paste (") +
           (what == 0   ? "nothing"
            : what == 1 ? "no format"
                        : "text") +
           ") to " + target;
  }

  std::string ShowTab() {
    const int index = Below(3);
    Hands().Click("TabSheet" + std::to_string(index + 1));
    return "tab " + std::to_string(index);
  }

  // Whatever has the focus, or half the time a field or text box clicked
  // into first; its name.
  std::string KeyOrFieldTarget() {
    const std::vector<std::string> fields = Fields();
    if (fields.empty() || Chance(50)) {
      const std::string focus = Hands().Focused();
      return focus.empty() ? "the window" : focus;
    }
    const std::string& field = OneOf(fields);
    const THands::TPlace place = Hands().Place(field);
    THands::TClickAt click;
    click.X = place.Width / 2;
    click.Y = place.Height / 2;
    Hands().ClickAt(field, click);
    return field;
  }

  // The fields (the selectors' among them) and text boxes on the sheet in
  // front.
  static std::vector<std::string> Fields() {
    std::vector<std::string> fields;
    for (const std::string& edit : ShownOf({"Edit1", "Edit2"})) {
      // The name fields, where most typing goes, three times over.
      fields.insert(fields.end(), 3, edit);
    }
    for (const std::vector<std::string>& more :
         {ShownOf({"ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4"}),
          ShownOf({"Memo1", "Memo2", "Memo3", "Memo4"})}) {
      fields.insert(fields.end(), more.begin(), more.end());
    }
    return fields;
  }

  // One command of a field's or text box's own menu.
  std::string EditMenu() {
    const std::vector<std::string> fields = Fields();
    if (fields.empty()) return "no field for a menu";
    const std::string& field = OneOf(fields);
    const bool emptied = Chance(30);
    const std::string command =
        Hands().UseEditMenu(field, emptied, [this](int count) { return Below(count); });
    return "menu «" + command + "» of " + field + (emptied ? ", the clipboard emptied" : "");
  }

  std::mt19937 random_;
};

// Why a fighter could not have come from the window, or nothing.
std::string FighterProblem(const tarvela::TFighter& fighter) {
  if (tarvela::CheckName(fighter.Name) != tarvela::TNameProblem::None) return "its name";
  if (fighter.ClassIndex < 0 || fighter.ClassIndex >= tarvela::ClassCount) return "its class";
  if (fighter.Level < 0 || fighter.Level >= tarvela::LevelCount) return "its level";
  if (fighter.Health > tarvela::FullHealth(fighter.Level)) return "its health";
  if (fighter.Active != 0 && fighter.Active != 1) return "its state";
  return {};
}

// What, if anything, is wrong with the teams now.
std::string TeamProblem(const tarvela::TRosters& teams) {
  for (const std::int32_t side : {tarvela::SideAttackers, tarvela::SideDefenders}) {
    const std::vector<tarvela::TFighter>& fighters = teams.Side(side);
    if (fighters.size() > static_cast<std::size_t>(tarvela::MaxFighters)) {
      return "side " + std::to_string(side) + " holds " + std::to_string(fighters.size()) +
             " fighters";
    }
    for (const tarvela::TFighter& fighter : fighters) {
      const std::string problem = FighterProblem(fighter);
      if (!problem.empty()) {
        return "side " + std::to_string(side) + ": fighter «" + fighter.Name + "» is wrong in " +
               problem;
      }
    }
  }
  return {};
}

TEST(WindowRandomInput, ACarelessUserLeavesTheProgramSound) {
  THands& hands = Hands();
  hands.Reset();
  hands.BeginCarelessUse();
  TRandomUser user(StreamSeed);
  std::deque<std::string> recent;
  std::size_t fighters = 0;
  std::size_t added = 0;
  std::size_t refused = 0;
  for (int event = 0; event < StreamLength; ++event) {
    recent.push_back(std::to_string(event) + ": " + user.Act());
    if (recent.size() > 12) recent.pop_front();
    // Lists stay open only until the next event but one.
    hands.LetItRest(event % 2 == 1);
    refused += hands.TakeBoxes().size();
    const tarvela::TRosters teams = hands.Teams();
    const std::size_t count = teams.Attackers.size() + teams.Defenders.size();
    if (count > fighters) added += count - fighters;
    fighters = count;

    const std::string problem = TeamProblem(teams);
    if (!problem.empty()) {
      std::string report = problem + "\nafter these events, seed " + std::to_string(StreamSeed);
      for (const std::string& line : recent) report += "\n  " + line;
      hands.EndCarelessUse();
      FAIL() << report;
    }
  }
  hands.EndCarelessUse();
  EXPECT_TRUE(hands.Visible("Form1"));
  // The stream reaches both the adding and the refusals; without them it
  // would prove little.
  std::printf("%zu fighters added, %zu refusals\n", added, refused);
  EXPECT_GT(added, 0u);
  EXPECT_GT(refused, 0u);
  hands.Reset();
}

}  // namespace
