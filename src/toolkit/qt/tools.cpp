// The controls a working window adds on Qt 6 Widgets: enabling and
// read-only fields, the progress bar and the paint box with its canvas.

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <algorithm>

#include "toolkit/controls.h"
#include "toolkit/dispatch.h"
#include "toolkit/qt/native.h"

namespace {

// Switches controls and fields through the Qt widgets behind them, keeps a progress bar's value
// within its range, and gives a paint box a canvas to draw on. A paint event makes a QPainter and
// wraps it in the canvas, which OnPaint then receives through the dispatch. Widgets hold the
// state, so getters ask them.
QColor ToQColor(TRgb color) { return QColor(color.Red, color.Green, color.Blue); }

class TPainterCanvas final : public TCanvas {
 public:
  TPainterCanvas(QPainter& painter, const QPalette& palette)
      : painter_(painter), palette_(palette) {}

  void FillRect(const TBounds& rect, TRgb color) override {
    painter_.fillRect(rect.Left, rect.Top, rect.Width, rect.Height, ToQColor(color));
  }
  void FrameRect(const TBounds& rect, TRgb color) override {
    if (rect.Width <= 0 || rect.Height <= 0) return;
    // A pen of width 0 is cosmetic: one pixel wide under any transformation.
    painter_.setPen(QPen(ToQColor(color), 0));
    painter_.setBrush(Qt::NoBrush);
    // Qt's outline reaches one pixel past the size it is given, so a rectangle 10 wide is passed
    // as 9 and covers exactly 10 columns, as FillRect does.
    painter_.drawRect(rect.Left, rect.Top, rect.Width - 1, rect.Height - 1);
  }
  void Line(int x1, int y1, int x2, int y2, TRgb color) override {
    painter_.setPen(QPen(ToQColor(color), 0));
    painter_.drawLine(x1, y1, x2, y2);
  }
  void TextOut(int x, int y, std::string_view text, TRgb color) override {
    painter_.setPen(ToQColor(color));
    // drawText takes the baseline, while y here is the top of the text, hence the ascent.
    painter_.drawText(x, y + painter_.fontMetrics().ascent(), ToQString(text));
  }
  int TextWidth(std::string_view text) override {
    return painter_.fontMetrics().horizontalAdvance(ToQString(text));
  }
  int TextHeight() override { return painter_.fontMetrics().height(); }
  TRgb SystemColor(TColor color) override {
    const QColor qt = palette_.color(RoleOf(color));
    return {static_cast<unsigned char>(qt.red()), static_cast<unsigned char>(qt.green()),
            static_cast<unsigned char>(qt.blue())};
  }

 private:
  QPainter& painter_;
  const QPalette& palette_;
};

class TPaintWidget final : public QWidget {
 public:
  // The box is still being constructed when it arrives here, so only its reference is kept.
  TPaintWidget(QWidget* parent, TPaintBox& box) : QWidget(parent), box_(box) {}

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    TPainterCanvas canvas(painter, palette());
    if (box_.OnPaint) Dispatch([&] { box_.OnPaint(&box_, canvas); });
  }

 private:
  TPaintBox& box_;
};

}  // namespace

void TControl::SetEnabled(bool enabled) { Native(*this)->setEnabled(enabled); }

// Also false while a parent is disabled, whatever was set on this control.
bool TControl::Enabled() const { return Native(*this)->isEnabled(); }

void TEdit::SetReadOnly(bool readOnly) { NativeAs<QLineEdit>(*this)->setReadOnly(readOnly); }

void TMemo::SetReadOnly(bool readOnly) { NativeAs<QPlainTextEdit>(*this)->setReadOnly(readOnly); }

// --- TProgressBar ---------------------------------------------------------

TProgressBar::TProgressBar(TControl& parent)
    : TControl(std::make_unique<TPeer>(new QProgressBar(Native(parent)))) {
  Native(*this)->setRange(0, 100);
  // A new QProgressBar has the value -1, which Position would return.
  Native(*this)->setValue(0);
}

void TProgressBar::SetMax(int max) {
  // Qt would empty a bar whose value the new range leaves out, and lower the
  // minimum below 0 with the maximum.
  QProgressBar* bar = Native(*this);
  // Read before the range changes: at value 80, SetMax(50) keeps 50; a negative max counts as 0.
  const int kept = std::min(bar->value(), std::max(0, max));
  bar->setMaximum(std::max(0, max));
  bar->setValue(kept);
}

int TProgressBar::Max() const { return Native(*this)->maximum(); }

// Qt itself leaves a value outside the range alone.
void TProgressBar::SetPosition(int position) { Native(*this)->setValue(position); }

int TProgressBar::Position() const { return Native(*this)->value(); }

// --- TPaintBox ------------------------------------------------------------

TPaintBox::TPaintBox(TControl& parent)
    : TControl(std::make_unique<TPeer>(new TPaintWidget(Native(parent), *this))) {}

int TPaintBox::Width() const { return Native(*this)->width(); }

int TPaintBox::Height() const { return Native(*this)->height(); }

// Only schedules a repaint; Qt merges several calls into one paint event.
void TPaintBox::Invalidate() { Native(*this)->update(); }

bool TPaintBox::SaveImage(const std::string& path) const {
  // grab renders the widget through paintEvent, so OnPaint runs again for the image; false means
  // it could not be saved.
  return Native(*this)->grab().save(ToQString(path), "PNG");
}
