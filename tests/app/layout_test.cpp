// The window as it opens, control by control: where each stands, its size,
// the height and weight of its characters, its caption or initial text,
// a selector's items and selection, the sheet in front.

#include <gtest/gtest.h>

#include "hands.h"

namespace {

using TLines = std::vector<std::string>;

struct TControlCase {
  const char* Name;
  THands::TPlace Place;  // within the parent; for the window, its place and inside
  int FontPixels;        // character height
  bool Bold;
  const char* Text;  // caption, or the initial text
  TLines Items;      // a selector's items
  int ItemIndex;     // a selector's selection
};

const TLines Classes{"маг", "боец", "вампир"};
const TLines Levels{"ВК", "1", "2", "3", "4", "5", "6", "7"};

// One control to a row; a tab sheet's place is its page control's to give.
// clang-format off
const TControlCase Cases[] = {
    {"Form1",        {171, 134, 815, 525}, 11, false, "Генератор Битв Тарвелы.", {}, -1},
    {"PageControl1", {0, 0, 815, 525},     11, false, nullptr,      {}, -1},
    {"TabSheet1",    {},                   11, false, "Состав",     {}, -1},
    {"Label1",       {24, 56, 177, 25},    16, true,  "ИМЯ",        {}, -1},
    {"Label2",       {200, 56, 89, 25},    16, true,  "КЛАСС",      {}, -1},
    {"Label3",       {296, 56, 89, 25},    16, true,  "УРОВЕНЬ",    {}, -1},
    {"Label4",       {592, 56, 89, 25},    16, true,  "КЛАСС",      {}, -1},
    {"Label5",       {416, 56, 177, 25},   16, true,  "ИМЯ",        {}, -1},
    {"Label6",       {688, 56, 89, 25},    16, true,  "УРОВЕНЬ",    {}, -1},
    {"Label7",       {112, 16, 177, 25},   16, true,  "АТАКУЮЩИЕ",  {}, -1},
    {"Label8",       {512, 16, 177, 25},   16, true,  "ЗАЩИЩАЮЩИЕСЯ", {}, -1},
    {"Edit1",        {24, 80, 177, 32},    19, false, "",           {}, -1},
    {"ComboBox1",    {200, 80, 97, 32},    19, false, "маг",        Classes, 0},
    {"ComboBox2",    {296, 80, 97, 32},    19, false, "ВК",         Levels, 0},
    {"ComboBox4",    {688, 80, 97, 32},    19, false, "ВК",         Levels, 0},
    {"ComboBox3",    {592, 80, 97, 32},    19, false, "маг",        Classes, 0},
    {"Edit2",        {416, 80, 177, 32},   19, false, "",           {}, -1},
    {"Memo1",        {24, 144, 369, 313},  16, false, "",           {}, -1},
    {"Memo2",        {416, 144, 369, 313}, 16, false, "",           {}, -1},
    {"Button1",      {24, 456, 177, 33},   16, false, "Добавить",   {}, -1},
    {"Button3",      {200, 456, 177, 33},  16, false, "Очистить",   {}, -1},
    {"Button4",      {592, 456, 177, 33},  16, false, "Очистить",   {}, -1},
    {"Button5",      {416, 456, 177, 33},  16, false, "Добавить",   {}, -1},
    {"TabSheet2",    {},                   11, false, "Битва",      {}, -1},
    {"Memo3",        {32, 24, 737, 361},   16, false, "",           {}, -1},
    {"Button6",      {304, 392, 265, 41},  21, false, "НАЧАТЬ",     {}, -1},
    {"TabSheet3",    {},                   11, false, "Результаты", {}, -1},
    {"Memo4",        {32, 24, 737, 361},   16, false, "",           {}, -1},
};
// clang-format on

TEST(WindowLayout, ControlsAsTheWindowOpens) {
  THands& hands = Hands();
  hands.Reset();
  for (const TControlCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    if (c.Place != THands::TPlace{}) {
      const THands::TPlace shown = hands.Place(c.Name);
      if (std::string_view(c.Name) == "Form1" && !hands.WindowsStandWhereDescribed()) {
        EXPECT_EQ(std::make_pair(shown.Width, shown.Height),
                  std::make_pair(c.Place.Width, c.Place.Height));
      } else {
        EXPECT_EQ(shown, c.Place);
      }
    }
    EXPECT_EQ(hands.Font(c.Name), (THands::TFontShown{c.FontPixels, c.Bold}));
    if (c.Text != nullptr) {
      EXPECT_EQ(hands.Text(c.Name), c.Text);
    }
    if (!c.Items.empty()) {
      EXPECT_EQ(hands.Items(c.Name), c.Items);
      EXPECT_EQ(hands.Selected(c.Name), c.ItemIndex);
    }
  }
  // "Состав" in front, the others behind it.
  EXPECT_EQ(hands.SheetInFront(), "TabSheet1");
  EXPECT_TRUE(hands.Visible("TabSheet1"));
  EXPECT_FALSE(hands.Visible("TabSheet2"));
  EXPECT_FALSE(hands.Visible("TabSheet3"));
}

}  // namespace
