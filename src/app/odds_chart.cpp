#include "app/odds_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/text.h"
#include "reports/report_text.h"

namespace {

using tarvela::SideAttackers;
using tarvela::SideDefenders;

// The teams' hues and the histogram's, at middle lightness; each painting
// darkens or lightens them as far as the theme's ground needs (ColoursOf).
// The rest comes from the platform.
constexpr TRgb SideHue[2] = {{52, 120, 214}, {214, 86, 48}};
constexpr TRgb TurnsHue{70, 160, 90};

// `from` moved towards `to` by `share` (0 to 1).
TRgb Mixed(TRgb from, TRgb to, double share) {
  // The difference is an int and may be negative; adding 0.5 before the cut rounds to nearest.
  // White 255 towards black 0 by 0.12 gives 255 - 30.6 + 0.5 = 224.9, stored as 224.
  const auto mix = [share](unsigned char a, unsigned char b) {
    return static_cast<unsigned char>(a + (b - a) * share + 0.5);
  };
  return {mix(from.Red, to.Red), mix(from.Green, to.Green), mix(from.Blue, to.Blue)};
}

// How bright a colour looks, 0 for black to 1 for white, and how far two
// colours stand apart, from 1 (the same) to 21 (black on white), as
// readability is measured for text on the screen.
double Luminance(TRgb colour) {
  const auto linear = [](unsigned char part) {
    const double value = part / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.Red) + 0.7152 * linear(colour.Green) + 0.0722 * linear(colour.Blue);
}

double Contrast(TRgb a, TRgb b) {
  // The list form of minmax returns values: the pair form would hold
  // references to the two temporaries, gone by the next line.
  const auto [dark, light] = std::minmax({Luminance(a), Luminance(b)});
  return (light + 0.05) / (dark + 0.05);
}

// What small text needs to be read with ease.
constexpr double ReadableContrast = 4.5;

// The colour moved towards the ink as little as it takes to stand out
// from the ground as text needs: darker on a light ground, lighter on a
// dark one, its hue kept as far as it can be.
TRgb Readable(TRgb colour, TRgb ground, TRgb ink) {
  for (int step = 0; step <= 40; ++step) {
    const TRgb moved = Mixed(colour, ink, step / 40.0);
    if (Contrast(moved, ground) >= ReadableContrast) return moved;
  }
  return ink;
}

// The colours of one painting, read from the platform's theme as it is when
// the chart is painted: each painting works its own out and hands them on.
// Every colour that draws text or a bar reads on the background.
struct TChartColours {
  TRgb Background, Ink, Faint, Track;
  TRgb Sides[2];
  TRgb Turns;
};

TChartColours ColoursOf(TCanvas& canvas) {
  const TRgb background = canvas.SystemColor(clWindow);
  const TRgb ink = canvas.SystemColor(clWindowText);
  const auto readable = [&](TRgb colour) { return Readable(colour, background, ink); };
  return {background,
          ink,
          readable(Mixed(background, ink, 0.55)),
          Mixed(background, ink, 0.12),
          {readable(SideHue[0]), readable(SideHue[1])},
          readable(TurnsHue)};
}

constexpr int Margin = 8;

// `text` cut with "…" to fit `width` pixels.
std::string Fitted(TCanvas& canvas, const std::string& text, int width) {
  if (canvas.TextWidth(text) <= width) return text;
  std::string cut = text;
  // The ellipsis counts towards the width, so it is measured with the cut text on each pass. The
  // loop also ends once nothing is left, and the ellipsis then stands alone.
  while (!cut.empty() && canvas.TextWidth(cut + "…") > width) {
    // Drop one whole UTF-8 character.
    std::size_t end = cut.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    // Continuation bytes have the top bits 10, so the scan has backed up to the character's first
    // byte. For «Ж», bytes D0 96, both go at once and no broken half is left to measure.
    cut.erase(end);
  }
  return cut + "…";
}

// A bar of `rate` (0 to 1) over a track of the whole width.
void RateBar(TCanvas& canvas, const TChartColours& colours, const TBounds& track, double rate,
             TRgb colour) {
  canvas.FillRect(track, colours.Track);
  const int filled = static_cast<int>(rate * track.Width + 0.5);
  if (filled > 0) canvas.FillRect({track.Left, track.Top, filled, track.Height}, colour);
}

int XOf(const TBounds& track, double rate) {
  // The span is Width - 1, so a rate of 1 lands on the track's last pixel, not one past it. With
  // Left 100 and Width 201, a rate of 0.25 gives 150.
  return track.Left + static_cast<int>(std::clamp(rate, 0.0, 1.0) * (track.Width - 1) + 0.5);
}

// Returns the height used.
int DrawWins(TCanvas& canvas, const TChartColours& colours, int top, int width,
             const TOddsPicture& picture) {
  const int line = canvas.TextHeight();
  const tarvela::TOddsResult& result = *picture.Result;
  std::string title = "Победы, с 95 % доверительным интервалом";
  if (picture.Exact != nullptr) title += "; | — точный шанс";
  canvas.TextOut(Margin, top, Fitted(canvas, title, width - 2 * Margin), colours.Ink);
  int y = top + line + 4;
  const int valueWidth = canvas.TextWidth("100,00 %") + 8;
  // The percentages keep their room; the sides' names give theirs up first.
  const int labelWidth = std::clamp(
      std::max(canvas.TextWidth(tarvela::SideTitles[0]), canvas.TextWidth(tarvela::SideTitles[1])) +
          8,
      0, std::max(0, width - 2 * Margin - valueWidth - 40));
  const int barHeight = std::max(line, 16);
  for (const std::int32_t side : {SideAttackers, SideDefenders}) {
    const std::uint64_t wins = side == SideAttackers ? result.AttackersWon : result.DefendersWon;
    const TBounds track{Margin + labelWidth, y,
                        std::max(0, width - 2 * Margin - labelWidth - valueWidth), barHeight};
    canvas.TextOut(
        Margin, y + (barHeight - line) / 2,
        Fitted(canvas, std::string(tarvela::SideTitles[side]), std::max(0, labelWidth - 8)),
        colours.Ink);
    RateBar(canvas, colours, track, result.Rate(wins), colours.Sides[side]);
    // The interval: a line with its ends marked.
    const tarvela::TInterval interval = tarvela::WilsonInterval(wins, result.Battles);
    const int low = XOf(track, interval.Low);
    const int high = XOf(track, interval.High);
    const int middle = y + barHeight / 2;
    canvas.Line(low, middle, high, middle, colours.Ink);
    canvas.Line(low, y + 3, low, y + barHeight - 4, colours.Ink);
    canvas.Line(high, y + 3, high, y + barHeight - 4, colours.Ink);
    if (picture.Exact != nullptr) {
      const double exact =
          side == SideAttackers ? picture.Exact->AttackersWin : picture.Exact->DefendersWin;
      const int x = XOf(track, exact);
      canvas.FillRect({x - 1, y - 2, 3, barHeight + 4}, colours.Ink);
    }
    canvas.TextOut(track.Left + track.Width + 8, y + (barHeight - line) / 2,
                   tarvela::Percent(result.Rate(wins)), colours.Ink);
    y += barHeight + 6;
  }
  return y - top;
}

// The step between numbered ticks: 1, 2 or 5 times a power of ten, the
// smallest that leaves `room` pixels for each number.
int TickStep(int range, int pixels, int room) {
  // How many numbers fit side by side, at least one. A step gives range / step + 1 ticks, hence
  // the strict comparison below. For range 37, 400 pixels and room 40, ten fit: step 1 gives 38
  // ticks, 2 gives 19, and 5 gives 8 and is returned. A step above the range makes the quotient
  // zero, which ends the search.
  const int most = std::max(1, pixels / std::max(1, room));
  for (int power = 1;; power *= 10)
    for (const int factor : {1, 2, 5})
      if (range / (factor * power) < most) return factor * power;
}

int DrawTurns(TCanvas& canvas, const TChartColours& colours, int top, int width, int height,
              const TOddsPicture& picture) {
  const int line = canvas.TextHeight();
  const tarvela::TOddsResult& result = *picture.Result;
  canvas.TextOut(Margin, top,
                 Fitted(canvas,
                        "Ходов в битве: в среднем " + tarvela::Decimal(result.TurnsMean(), 2) +
                            ", наибольшее " + std::to_string(result.TurnsMax),
                        width - 2 * Margin),
                 colours.Ink);
  const auto& histogram = result.TurnsHistogram;
  const int columns = static_cast<int>(histogram.size());
  if (columns == 0 || result.Battles == 0) return height;
  const std::string yTitle = "доля битв";
  const int yLabels = canvas.TextWidth("100,00 %") + 6;
  const int plotTop = top + 2 * line + 6;
  const int plotLeft = Margin + yLabels;
  const int plotHeight = std::max(10, height - 4 * line - 12);
  const TBounds plot{plotLeft, plotTop, std::max(10, width - Margin - plotLeft), plotHeight};
  canvas.TextOut(Margin, top + line + 2, yTitle, colours.Faint);
  canvas.FrameRect(plot, colours.Faint);
  // Several turn counts share a column when there are more than the
  // plot has pixels for two.
  const int inner = plot.Width - 2;
  const int perColumn = std::max(1, (columns * 2 + inner - 1) / inner);
  const int shown = (columns + perColumn - 1) / perColumn;
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(shown), 0);
  for (int t = 0; t < columns; ++t)
    sums[static_cast<std::size_t>(t / perColumn)] += histogram[static_cast<std::size_t>(t)];
  const std::uint64_t peak = *std::max_element(sums.begin(), sums.end());
  const double columnWidth = static_cast<double>(inner) / shown;
  for (int c = 0; c < shown; ++c) {
    const std::uint64_t count = sums[static_cast<std::size_t>(c)];
    if (count == 0) continue;
    const int barHeight =
        std::max(1, static_cast<int>(static_cast<double>(count) / static_cast<double>(peak) *
                                     (plot.Height - 2)));
    const int left = plot.Left + 1 + static_cast<int>(c * columnWidth);
    const int right = plot.Left + 1 + static_cast<int>((c + 1) * columnWidth);
    canvas.FillRect(
        {left, plot.Top + plot.Height - 1 - barHeight, std::max(1, right - left - 1), barHeight},
        colours.Turns);
  }
  // Height ticks at 0, half the peak column and the peak, the shares of
  // battles the scale stands for when columns are shared.
  const double columnPeak = static_cast<double>(peak) / static_cast<double>(result.Battles);
  const std::string ticks[3] = {"0 %", tarvela::Percent(columnPeak / 2),
                                tarvela::Percent(columnPeak)};
  for (int k = 0; k < 3; ++k) {
    const int y = plot.Top + plot.Height - 1 - k * (plot.Height - 2) / 2;
    canvas.Line(plot.Left - 4, y, plot.Left - 1, y, colours.Faint);
    const int textTop = std::clamp(y - line / 2, plot.Top - 4, plot.Top + plot.Height - line);
    canvas.TextOut(std::max(0, plot.Left - 5 - canvas.TextWidth(ticks[k])), textTop, ticks[k],
                   colours.Faint);
  }
  // Turn ticks at a round step that leaves room for the numbers.
  const int axis = plot.Top + plot.Height + 4;
  const int room = canvas.TextWidth(std::to_string(columns - 1)) + 12;
  const int step = TickStep(columns - 1, plot.Width, room);
  for (int turn = 0; turn <= columns - 1; turn += step) {
    const int x = plot.Left + 1 + static_cast<int>((turn / perColumn + 0.5) * columnWidth);
    canvas.Line(x, plot.Top + plot.Height, x, plot.Top + plot.Height + 2, colours.Faint);
    const std::string number = std::to_string(turn);
    const int textLeft = std::clamp(x - canvas.TextWidth(number) / 2, 0,
                                    std::max(0, width - canvas.TextWidth(number)));
    canvas.TextOut(textLeft, axis, number, colours.Faint);
  }
  const std::string xTitle = Fitted(canvas, "ходов в битве", width - 2 * Margin);
  canvas.TextOut(std::clamp(plot.Left + (plot.Width - canvas.TextWidth(xTitle)) / 2, Margin,
                            std::max(Margin, width - Margin - canvas.TextWidth(xTitle))),
                 axis + line + 1, xTitle, colours.Faint);
  return height;
}

void DrawFighters(TCanvas& canvas, const TChartColours& colours, int top, int width, int height,
                  const TOddsPicture& picture) {
  const int line = canvas.TextHeight();
  const tarvela::TOddsResult& result = *picture.Result;
  canvas.TextOut(Margin, top,
                 Fitted(canvas, "Доля битв, в конце которых боец ещё в строю", width - 2 * Margin),
                 colours.Ink);
  const int rowHeight = line + 2;
  int y = top + line + 4;
  const int bottom = top + height;
  const int valueWidth = canvas.TextWidth("100,00 %") + 8;
  // The percentages keep their room at any width; the names and bars share
  // what is left.
  const int nameWidth = std::max(0, (width - 2 * Margin - valueWidth - 4) / 2);
  const int barLeft = Margin + nameWidth + 4;
  const int barWidth = std::max(0, width - Margin - valueWidth - barLeft);
  std::size_t total = picture.Rosters->Attackers.size() + picture.Rosters->Defenders.size();
  std::size_t drawn = 0;
  for (const std::int32_t side : {SideAttackers, SideDefenders}) {
    const auto& fighters = picture.Rosters->Side(side);
    for (std::size_t k = 0; k < fighters.size(); ++k) {
      // Keep a row for the line that counts the rest.
      const bool lastRow = y + 2 * rowHeight > bottom;
      if (lastRow && drawn + 1 < total) {
        canvas.TextOut(Margin, y, "… и ещё " + std::to_string(total - drawn) + " — в отчёте слева",
                       colours.Faint);
        return;
      }
      const tarvela::TFighter& fighter = fighters[k];
      canvas.TextOut(
          Margin, y,
          Fitted(canvas, tarvela::RosterLine(fighter.Name, fighter.ClassIndex, fighter.Level),
                 nameWidth),
          colours.Sides[side]);
      const double rate = result.Rate(result.InFight[side][k]);
      RateBar(canvas, colours, {barLeft, y + 2, barWidth, rowHeight - 4}, rate,
              colours.Sides[side]);
      canvas.TextOut(barLeft + barWidth + 8, y, tarvela::Percent(rate), colours.Ink);
      y += rowHeight;
      ++drawn;
    }
  }
}

}  // namespace

void DrawOddsPicture(TCanvas& canvas, int width, int height, const TOddsPicture& picture) {
  const TChartColours colours = ColoursOf(canvas);
  canvas.FillRect({0, 0, width, height}, colours.Background);
  canvas.FrameRect({0, 0, width, height}, colours.Faint);
  // The band painters dereference both pointers without a check of their own.
  if (picture.Result == nullptr || picture.Rosters == nullptr) {
    const std::string hint =
        picture.Running ? "Битвы идут…" : "Задайте число битв и нажмите «Начать».";
    canvas.TextOut((width - canvas.TextWidth(hint)) / 2, height / 2 - canvas.TextHeight() / 2, hint,
                   colours.Faint);
    return;
  }
  int y = Margin;
  y += DrawWins(canvas, colours, y, width, picture) + 6;
  // A third of the height, but at least 130 pixels so that the plot keeps room beside its text
  // rows.
  const int turnsHeight = std::max(130, height / 3);
  y += DrawTurns(canvas, colours, y, width, turnsHeight, picture) + 8;
  DrawFighters(canvas, colours, y, width, height - Margin - y, picture);
}
