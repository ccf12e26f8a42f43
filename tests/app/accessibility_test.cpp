// The window as a screen reader meets it: every control a user reaches by
// its team and field, as a person would name it.

#include <gtest/gtest.h>

#include "hands.h"

namespace {

TEST(WindowAccessibility, EveryControlHasTheNameAPersonWouldSay) {
  THands& hands = Hands();
  hands.Reset();
  if (!hands.AccessibleName("Edit1").has_value()) {
    GTEST_SKIP() << "this system keeps no names of the program's own for its controls";
  }
  const std::pair<const char*, const char*> names[] = {
      // clang-format off
      {"Edit1", "Имя атакующего"},           {"ComboBox1", "Класс атакующего"},
      {"ComboBox2", "Уровень атакующего"},   {"ComboBox4", "Уровень защищающегося"},
      {"ComboBox3", "Класс защищающегося"},  {"Edit2", "Имя защищающегося"},
      {"Memo1", "Состав атакующих"},         {"Memo2", "Состав защищающихся"},
      {"Button1", "Добавить атакующего"},    {"Button3", "Очистить атакующих"},
      {"Button4", "Очистить защищающихся"},  {"Button5", "Добавить защищающегося"},
      {"Memo3", "Журнал битвы"},             {"Button6", "Начать битву"},
      {"Memo4", "Результаты битвы"},         {"Label8", "ЗАЩИЩАЮЩИЕСЯ"},
      // clang-format on
  };
  for (const auto& [control, name] : names) {
    EXPECT_EQ(hands.AccessibleName(control), std::optional<std::string>(name)) << control;
  }
  // The odds window's bar says what it measures.
  hands.Focus("PageControl1");
  hands.Press("F6");
  EXPECT_EQ(hands.AccessibleName("ProgressBar"), std::optional<std::string>("Ход расчёта"));
  hands.Close("OddsForm");
}

}  // namespace
