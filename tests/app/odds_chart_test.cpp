// The odds pictures at any width: every text stands inside the picture,
// however narrow (titles cut with "…"), with the turns histogram numbered on both axes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/odds_chart.h"
#include "engine/odds.h"
#include "engine/rosters.h"

namespace {

// Keeps what is drawn; each character counts 7 pixels wide, a line 14 high.
class TRecordingCanvas final : public TCanvas {
 public:
  // A text call as it arrived: its left edge, its measured width and its words, so a test can
  // check both where it stands and what it says.
  struct TText {
    int X, Y, Width;
    std::string Text;
  };
  std::vector<TText> Texts;

  // Shapes are dropped: the tests below look at texts alone.
  void FillRect(const TBounds&, TRgb) override {}
  void FrameRect(const TBounds&, TRgb) override {}
  void Line(int, int, int, int, TRgb) override {}
  void TextOut(int x, int y, std::string_view text, TRgb) override {
    Texts.push_back({x, y, TextWidth(text), std::string(text)});
  }
  int TextWidth(std::string_view text) override {
    int characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "Гамма" is 10
    // bytes but 5 characters, so 35 pixels wide.
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return 7 * characters;
  }
  int TextHeight() override { return 14; }
  TRgb SystemColor(TColor color) override {
    return color == clWindowText ? TRgb{0, 0, 0} : TRgb{255, 255, 255};
  }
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

}  // namespace
