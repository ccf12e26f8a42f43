// The odds pictures at any width: every text stands inside the picture,
// however narrow (titles cut with "…"), with the turns histogram numbered on both axes;
// every text reads on the picture's ground in a light theme and a dark one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/odds_chart.h"
#include "engine/odds.h"
#include "engine/rosters.h"

namespace {

// Keeps what is drawn; each character counts 7 pixels wide, a line 14 high.
class TRecordingCanvas final : public TCanvas {
 public:
  struct TText {
    int X, Y, Width;
    std::string Text;
    TRgb Colour;
  };
  std::vector<TText> Texts;
  TRgb Ground{255, 255, 255};
  TRgb Ink{0, 0, 0};

  void FillRect(const TBounds&, TRgb) override {}
  void FrameRect(const TBounds&, TRgb) override {}
  void Line(int, int, int, int, TRgb) override {}
  void TextOut(int x, int y, std::string_view text, TRgb colour) override {
    Texts.push_back({x, y, TextWidth(text), std::string(text), colour});
  }
  int TextWidth(std::string_view text) override {
    int characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return 7 * characters;
  }
  int TextHeight() override { return 14; }
  TRgb SystemColor(TColor color) override { return color == clWindowText ? Ink : Ground; }
};

// One fighter a side, to match the single entry that Figures() puts in each half of InFight.
tarvela::TRosters Teams() {
  tarvela::TRosters rosters;
  rosters.Attackers.push_back({"Альфа", 0, 2});
  rosters.Defenders.push_back({"Гамма", 2, 3});
  return rosters;
}

tarvela::TOddsResult Figures() {
  tarvela::TOddsResult result;
  result.Battles = 1000;
  result.AttackersWon = 1000;
  result.TurnsMax = 60;
  // Indexed by the number of turns, 0 to TurnsMax, hence 61 entries for a longest battle of 60.
  result.TurnsHistogram.assign(61, 0);
  for (int t = 1; t <= 60; ++t) result.TurnsHistogram[static_cast<std::size_t>(t)] = 1000 / 60;
  // 1000 / 60 is 16 in whole numbers, so the loop places 960 battles; the 40 left over go to turn
  // 5, which makes a single peak of 56 and brings the sum back to Battles.
  result.TurnsHistogram[5] += 1000 - 60 * (1000 / 60);
  result.InFight[0] = {1000};
  result.InFight[1] = {0};
  return result;
}

TEST(OddsChart, EveryTextStaysInsideAtEveryWidth) {
  const tarvela::TRosters rosters = Teams();
  const tarvela::TOddsResult result = Figures();
  // The picture holds pointers to the rosters and the result, so both must outlive it.
  const TOddsPicture picture{&result, &rosters, nullptr, false};
  for (const int width : {120, 200, 320, 480, 900}) {
    TRecordingCanvas canvas;
    DrawOddsPicture(canvas, width, 420, picture);
    for (const TRecordingCanvas::TText& text : canvas.Texts) {
      EXPECT_GE(text.X, 0) << width << ": " << text.Text;
      EXPECT_LE(text.X + text.Width, width) << width << ": " << text.Text;
    }
  }
}

TEST(OddsChart, TheHistogramIsNumberedOnBothAxesAndTitled) {
  const tarvela::TRosters rosters = Teams();
  const tarvela::TOddsResult result = Figures();
  TRecordingCanvas canvas;
  DrawOddsPicture(canvas, 480, 420, {&result, &rosters, nullptr, false});
  std::vector<std::string> texts;
  for (const TRecordingCanvas::TText& text : canvas.Texts) texts.push_back(text.Text);
  // Texts are compared whole, so a title cut short at this width would fail here.
  for (const char* expected : {"0", "10", "20", "60", "ходов в битве", "доля битв", "0 %"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  // The peak, 56 battles of 1000 at 5 turns, tops the scale, its half below.
  for (const char* expected : {"5,60 %", "2,80 %"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
}

// The contrast ratio of two colours, as WCAG measures it.
double Contrast(TRgb a, TRgb b) {
  const auto luminance = [](TRgb c) {
    const auto linear = [](unsigned char part) {
      const double v = part / 255.0;
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.Red) + 0.7152 * linear(c.Green) + 0.0722 * linear(c.Blue);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(OddsChart, EveryTextReadsOnItsGroundInALightThemeAndADarkOne) {
  const tarvela::TRosters rosters = Teams();
  const tarvela::TOddsResult result = Figures();
  struct TTheme {
    const char* Name;
    TRgb Ground, Ink;
  };
  // White, a browser's dark canvas, a dark field, and a grey between.
  const TTheme themes[] = {{"white", {255, 255, 255}, {0, 0, 0}},
                           {"dark canvas", {18, 18, 18}, {255, 255, 255}},
                           {"dark field", {30, 30, 30}, {240, 240, 240}},
                           {"grey", {212, 208, 200}, {0, 0, 0}}};
  for (const TTheme& theme : themes) {
    TRecordingCanvas canvas;
    canvas.Ground = theme.Ground;
    canvas.Ink = theme.Ink;
    DrawOddsPicture(canvas, 480, 420, {&result, &rosters, nullptr, false});
    ASSERT_FALSE(canvas.Texts.empty());
    for (const TRecordingCanvas::TText& text : canvas.Texts) {
      EXPECT_GE(Contrast(text.Colour, theme.Ground), 4.5) << theme.Name << ": " << text.Text;
    }
    // The fighters' names keep their team's hue: the attacker's bluer than
    // it is red, the defender's redder than it is blue, neither the ink.
    const auto colourOf = [&](const std::string& start) {
      const auto found =
          std::find_if(canvas.Texts.begin(), canvas.Texts.end(),
                       [&](const auto& text) { return text.Text.starts_with(start); });
      EXPECT_NE(found, canvas.Texts.end()) << start;
      return found == canvas.Texts.end() ? theme.Ink : found->Colour;
    };
    const TRgb attacker = colourOf("Альфа");
    const TRgb defender = colourOf("Гамма");
    EXPECT_GT(attacker.Blue, attacker.Red + 60) << theme.Name;
    EXPECT_GT(defender.Red, defender.Blue + 60) << theme.Name;
  }
}

}  // namespace
