#include "app/odds_chart.h"

#include <algorithm>
#include <string>

#include "engine/text.h"
#include "reports/report_text.h"

namespace {

using tarvela::SideAttackers;
using tarvela::SideDefenders;

constexpr TRgb Background{255, 255, 255};
constexpr TRgb Ink{32, 32, 32};
constexpr TRgb Faint{150, 150, 150};
constexpr TRgb Track{232, 232, 232};
constexpr TRgb SideColour[2] = {{70, 110, 190}, {190, 80, 60}};
constexpr TRgb TurnsColour{110, 150, 90};
constexpr TRgb ExactColour{0, 0, 0};

constexpr int Margin = 8;

// `text` cut with "…" to fit `width` pixels.
std::string Fitted(TCanvas& canvas, const std::string& text, int width) {
  if (canvas.TextWidth(text) <= width) return text;
  std::string cut = text;
  while (!cut.empty() && canvas.TextWidth(cut + "…") > width) {
    // Drop one whole UTF-8 character.
    std::size_t end = cut.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    cut.erase(end);
  }
  return cut + "…";
}

// A bar of `rate` (0 to 1) over a track of the whole width.
void RateBar(TCanvas& canvas, const TBounds& track, double rate, TRgb colour) {
  canvas.FillRect(track, Track);
  const int filled = static_cast<int>(rate * track.Width + 0.5);
  if (filled > 0) canvas.FillRect({track.Left, track.Top, filled, track.Height}, colour);
}

int XOf(const TBounds& track, double rate) {
  return track.Left + static_cast<int>(std::clamp(rate, 0.0, 1.0) * (track.Width - 1) + 0.5);
}

// Returns the height used.
int DrawWins(TCanvas& canvas, int top, int width, const TOddsPicture& picture) {
  const int line = canvas.TextHeight();
  const tarvela::TOddsResult& result = *picture.Result;
  std::string title = "Победы, с 95 % доверительным интервалом";
  if (picture.Exact != nullptr) title += "; | — точный шанс";
  canvas.TextOut(Margin, top, title, Ink);
  int y = top + line + 4;
  const int labelWidth =
      std::max(canvas.TextWidth(tarvela::SideTitles[0]), canvas.TextWidth(tarvela::SideTitles[1])) +
      8;
  const int valueWidth = canvas.TextWidth("100,00 %") + 8;
  const int barHeight = std::max(line, 16);
  for (const std::int32_t side : {SideAttackers, SideDefenders}) {
    const std::uint64_t wins = side == SideAttackers ? result.AttackersWon : result.DefendersWon;
    const TBounds track{Margin + labelWidth, y, width - 2 * Margin - labelWidth - valueWidth,
                        barHeight};
    canvas.TextOut(Margin, y + (barHeight - line) / 2, tarvela::SideTitles[side], Ink);
    RateBar(canvas, track, result.Rate(wins), SideColour[side]);
    // The interval: a line with its ends marked.
    const tarvela::TInterval interval = tarvela::WilsonInterval(wins, result.Battles);
    const int low = XOf(track, interval.Low);
    const int high = XOf(track, interval.High);
    const int middle = y + barHeight / 2;
    canvas.Line(low, middle, high, middle, Ink);
    canvas.Line(low, y + 3, low, y + barHeight - 4, Ink);
    canvas.Line(high, y + 3, high, y + barHeight - 4, Ink);
    if (picture.Exact != nullptr) {
      const double exact =
          side == SideAttackers ? picture.Exact->AttackersWin : picture.Exact->DefendersWin;
      const int x = XOf(track, exact);
      canvas.FillRect({x - 1, y - 2, 3, barHeight + 4}, ExactColour);
    }
    canvas.TextOut(track.Left + track.Width + 8, y + (barHeight - line) / 2,
                   tarvela::Percent(result.Rate(wins)), Ink);
    y += barHeight + 6;
  }
  return y - top;
}

int DrawTurns(TCanvas& canvas, int top, int width, int height, const TOddsPicture& picture) {
  const int line = canvas.TextHeight();
  const tarvela::TOddsResult& result = *picture.Result;
  canvas.TextOut(Margin, top,
                 "Ходов в битве: в среднем " + tarvela::Decimal(result.TurnsMean(), 2) +
                     ", наибольшее " + std::to_string(result.TurnsMax),
                 Ink);
  const int plotTop = top + line + 4;
  const int plotHeight = height - 2 * line - 8;
  const TBounds plot{Margin, plotTop, width - 2 * Margin, plotHeight};
  canvas.FrameRect(plot, Faint);
  const auto& histogram = result.TurnsHistogram;
  const int columns = static_cast<int>(histogram.size());
  if (columns == 0 || result.Battles == 0) return height;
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
        TurnsColour);
  }
  const int axis = plot.Top + plot.Height + 2;
  canvas.TextOut(plot.Left, axis, "0", Faint);
  const std::string last = std::to_string(columns - 1);
  canvas.TextOut(plot.Left + plot.Width - canvas.TextWidth(last), axis, last, Faint);
  const std::string peakText =
      "чаще всего: " +
      tarvela::Percent(static_cast<double>(peak) / static_cast<double>(result.Battles)) + " битв";
  canvas.TextOut(plot.Left + (plot.Width - canvas.TextWidth(peakText)) / 2, axis, peakText, Faint);
  return height;
}

void DrawFighters(TCanvas& canvas, int top, int width, int height, const TOddsPicture& picture) {
  const int line = canvas.TextHeight();
  const tarvela::TOddsResult& result = *picture.Result;
  canvas.TextOut(Margin, top, "Доля битв, в конце которых боец ещё в строю", Ink);
  const int rowHeight = line + 2;
  int y = top + line + 4;
  const int bottom = top + height;
  const int nameWidth = (width - 2 * Margin) / 2;
  const int valueWidth = canvas.TextWidth("100,00 %") + 8;
  const int barLeft = Margin + nameWidth + 4;
  const int barWidth = width - Margin - valueWidth - barLeft;
  std::size_t total = picture.Rosters->Attackers.size() + picture.Rosters->Defenders.size();
  std::size_t drawn = 0;
  for (const std::int32_t side : {SideAttackers, SideDefenders}) {
    const auto& fighters = picture.Rosters->Side(side);
    for (std::size_t k = 0; k < fighters.size(); ++k) {
      // Keep a row for the line that counts the rest.
      const bool lastRow = y + 2 * rowHeight > bottom;
      if (lastRow && drawn + 1 < total) {
        canvas.TextOut(Margin, y, "… и ещё " + std::to_string(total - drawn) + " — в отчёте слева",
                       Faint);
        return;
      }
      const tarvela::TFighter& fighter = fighters[k];
      canvas.TextOut(
          Margin, y,
          Fitted(canvas, tarvela::RosterLine(fighter.Name, fighter.ClassIndex, fighter.Level),
                 nameWidth),
          SideColour[side]);
      const double rate = result.Rate(result.InFight[side][k]);
      RateBar(canvas, {barLeft, y + 2, barWidth, rowHeight - 4}, rate, SideColour[side]);
      canvas.TextOut(barLeft + barWidth + 8, y, tarvela::Percent(rate), Ink);
      y += rowHeight;
      ++drawn;
    }
  }
}

}  // namespace

void DrawOddsPicture(TCanvas& canvas, int width, int height, const TOddsPicture& picture) {
  canvas.FillRect({0, 0, width, height}, Background);
  canvas.FrameRect({0, 0, width, height}, Faint);
  if (picture.Result == nullptr || picture.Rosters == nullptr) {
    const std::string hint =
        picture.Running ? "Битвы идут…" : "Задайте число битв и нажмите «Начать».";
    canvas.TextOut((width - canvas.TextWidth(hint)) / 2, height / 2 - canvas.TextHeight() / 2, hint,
                   Faint);
    return;
  }
  int y = Margin;
  y += DrawWins(canvas, y, width, picture) + 6;
  const int turnsHeight = std::max(90, height / 4);
  y += DrawTurns(canvas, y, width, turnsHeight, picture) + 8;
  DrawFighters(canvas, y, width, height - Margin - y, picture);
}
