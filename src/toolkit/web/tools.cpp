// The controls a working window adds, in the page: enabling and read-only
// fields, the progress bar and the paint box, a canvas sharp at any
// device pixel ratio.

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/base64.h"
#include "toolkit/controls.h"
#include "toolkit/dispatch.h"
#include "toolkit/web/native.h"

namespace {

// The next control after `element` in its window's tab order that takes
// the focus now, round from the end; undefined when none does.
val NextTabStop(const val& element) {
  const val inside = element.call<val>("closest", val(".tk-client"));
  if (inside.isNull()) return val::undefined();
  const std::vector<val> stops = TabStops(inside);
  if (stops.empty()) return val::undefined();
  // Where the other stands against the element: 4 when it follows it.
  for (const val& stop : stops) {
    if ((element.call<int>("compareDocumentPosition", stop) & 4) != 0) return stop;
  }
  return stops.front();
}

}  // namespace

void TControl::SetEnabled(bool enabled) {
  val element = Native(*this);
  // A control disabled while it has the focus hands it on to the next one
  // of its window, rather than to the page's body.
  const bool focused =
      !enabled && element.call<bool>("contains", val::global("document")["activeElement"]);
  element.set("disabled", !enabled);
  element.call<void>("setAttribute", val("aria-disabled"), val(enabled ? "false" : "true"));
  if (focused) {
    const val next = NextTabStop(element);
    if (!next.isUndefined()) next.call<void>("focus");
  }
}

bool TControl::Enabled() const {
  return Native(*this)["disabled"] != val(true) &&
         Native(*this).call<val>("getAttribute", val("aria-disabled")) != val("true");
}

void TEdit::SetReadOnly(bool readOnly) { Native(*this).set("readOnly", readOnly); }

void TMemo::SetReadOnly(bool readOnly) { Native(*this).set("readOnly", readOnly); }

void TMemo::SetTabWidth(int pixels) {
  Native(*this)["style"].set("tabSize", std::to_string(pixels) + "px");
}

// --- TProgressBar ---------------------------------------------------------

namespace {

// The page's <progress> would take any value up to its max; the toolkit's
// bar leaves a position outside its range alone, so the bar's own figures
// are held here.
class TProgressPeer final : public TPeer {
 public:
  explicit TProgressPeer(const TControl& parent)
      : TPeer(MakeElement("progress", NativeInside(parent))) {
    Element().set("className", "tk-progress");
    Show();
  }
  void Show() const {
    Element().set("max", std::max(1, Max));
    Element().set("value", Position);
  }
  int Max = 100;
  int Position = 0;
};

TProgressPeer& ProgressPeer(const TProgressBar& bar) {
  return static_cast<TProgressPeer&>(bar.Peer());
}

}  // namespace

TProgressBar::TProgressBar(TControl& parent) : TControl(std::make_unique<TProgressPeer>(parent)) {}

void TProgressBar::SetMax(int max) {
  TProgressPeer& peer = ProgressPeer(*this);
  peer.Max = std::max(0, max);
  peer.Position = std::min(peer.Position, peer.Max);
  peer.Show();
}

int TProgressBar::Max() const { return ProgressPeer(*this).Max; }

void TProgressBar::SetPosition(int position) {
  TProgressPeer& peer = ProgressPeer(*this);
  if (position < 0 || position > peer.Max) return;
  peer.Position = position;
  peer.Show();
}

int TProgressBar::Position() const { return ProgressPeer(*this).Position; }

// --- TPaintBox ------------------------------------------------------------

namespace {

std::string CssColor(TRgb color) {
  return "rgb(" + std::to_string(color.Red) + "," + std::to_string(color.Green) + "," +
         std::to_string(color.Blue) + ")";
}

// Draws in the box's pixels; the context is scaled to the device's, and
// one-pixel lines stand on pixel centres so that they stay one pixel wide.
class TContextCanvas final : public TCanvas {
 public:
  TContextCanvas(val context, val element)
      : context_(std::move(context)), element_(std::move(element)) {}

  void FillRect(const TBounds& rect, TRgb color) override {
    context_.set("fillStyle", CssColor(color));
    context_.call<void>("fillRect", rect.Left, rect.Top, rect.Width, rect.Height);
  }
  void FrameRect(const TBounds& rect, TRgb color) override {
    if (rect.Width <= 0 || rect.Height <= 0) return;
    context_.set("strokeStyle", CssColor(color));
    context_.set("lineWidth", 1);
    context_.call<void>("strokeRect", rect.Left + 0.5, rect.Top + 0.5, rect.Width - 1,
                        rect.Height - 1);
  }
  // Square ends reach half a pixel past each end's centre, so that both
  // end pixels are drawn whole.
  void Line(int x1, int y1, int x2, int y2, TRgb color) override {
    context_.set("strokeStyle", CssColor(color));
    context_.set("lineWidth", 1);
    context_.set("lineCap", "square");
    context_.call<void>("beginPath");
    context_.call<void>("moveTo", x1 + 0.5, y1 + 0.5);
    context_.call<void>("lineTo", x2 + 0.5, y2 + 0.5);
    context_.call<void>("stroke");
  }
  void TextOut(int x, int y, std::string_view text, TRgb color) override {
    context_.set("fillStyle", CssColor(color));
    context_.set("textBaseline", "top");
    context_.call<void>("fillText", ToJs(text), x, y);
  }
  int TextWidth(std::string_view text) override {
    const double width = context_.call<val>("measureText", ToJs(text))["width"].as<double>();
    return static_cast<int>(std::ceil(width));
  }
  int TextHeight() override {
    const val metrics = context_.call<val>("measureText", ToJs("Мg"));
    const val ascent = metrics["fontBoundingBoxAscent"];
    if (ascent.isUndefined()) return 16;
    return static_cast<int>(
        std::ceil(ascent.as<double>() + metrics["fontBoundingBoxDescent"].as<double>()));
  }

  // The page's computed colours: the box's own text and background, which
  // the style sheet sets from the colour scheme the reader prefers.
  TRgb SystemColor(TColor color) override {
    const val style = val::global("getComputedStyle")(element_);
    const std::string css =
        style[color == clWindowText ? "color" : "backgroundColor"].as<std::string>();
    int parts[4] = {0, 0, 0, 255};
    int k = 0;
    for (std::size_t i = 0; i < css.size() && k < 4;) {
      if (css[i] >= '0' && css[i] <= '9') {
        std::size_t end = i;
        int value = 0;
        while (end < css.size() && css[end] >= '0' && css[end] <= '9')
          value = value * 10 + (css[end++] - '0');
        parts[k++] = std::min(value, 255);
        i = end;
        while (i < css.size() && css[i] != ',' && css[i] != ' ') ++i;
      } else {
        ++i;
      }
    }
    // A transparent background shows the page's own.
    if (color != clWindowText && (k == 4 && parts[3] == 0)) {
      return {255, 255, 255};
    }
    return {static_cast<unsigned char>(parts[0]), static_cast<unsigned char>(parts[1]),
            static_cast<unsigned char>(parts[2])};
  }

 private:
  val context_;
  val element_;
};

// The canvas's own pixels are the device's: its backing store is the
// box's size in the form's pixels times the device pixel ratio, and the
// drawing is scaled by that ratio, so that the picture stays sharp on any
// screen. The box paints itself once it stands in the page, and again
// whenever the ratio changes (another screen, the browser's zoom) or the
// reader's colour scheme does.
class TPaintPeer final : public TPeer {
 public:
  TPaintPeer(const TControl& parent, TPaintBox& box)
      : TPeer(MakeElement("canvas", NativeInside(parent))), box_(box) {
    Element().set("className", "tk-paint");
    firstFrame_ = emscripten_request_animation_frame(&TPaintPeer::FirstFrame, this);
    WatchRatio();
    // The picture is drawn in the reader's colour scheme: painted again
    // when it changes, as a desktop's box is when the theme does.
    schemeChanged_ = Listen(val::global("matchMedia")(val("(prefers-color-scheme: dark)")),
                            "change", [this](val) { Paint(); });
  }
  ~TPaintPeer() override {
    if (firstFrame_ != 0) emscripten_cancel_animation_frame(firstFrame_);
  }

  void Paint() {
    val canvas = Element();
    const double ratio = val::global("devicePixelRatio").as<double>();
    const int width = box_.Width();
    const int height = box_.Height();
    canvas.set("width", static_cast<int>(std::lround(width * ratio)));
    canvas.set("height", static_cast<int>(std::lround(height * ratio)));
    val context = canvas.call<val>("getContext", val("2d"));
    context.call<void>("setTransform", ratio, 0, 0, ratio, 0, 0);
    context.set("font", canvas["style"]["font"].isString() &&
                                !canvas["style"]["font"].as<std::string>().empty()
                            ? canvas["style"]["font"]
                            : val::global("getComputedStyle")(canvas)["font"]);
    context.call<void>("clearRect", 0, 0, width, height);
    TContextCanvas drawing(context, canvas);
    if (box_.OnPaint) Dispatch([&] { box_.OnPaint(&box_, drawing); });
  }

 private:
  static EM_BOOL FirstFrame(double /*time*/, void* peer) {
    auto* self = static_cast<TPaintPeer*>(peer);
    self->firstFrame_ = 0;
    self->Paint();
    return EM_FALSE;
  }

  // The page says when its ratio stops being the one it is now: a media
  // query of that very ratio, in the shortest form that reads back as it.
  void WatchRatio() {
    const val ratio = val::global("String")(val::global("devicePixelRatio"));
    const val query = val::global("matchMedia")(ToJs("(resolution: " + FromJs(ratio) + "dppx)"));
    // The listener that runs now is kept until the next change.
    retired_ = std::move(ratioChanged_);
    ratioChanged_ = Listen(query, "change", [this](val) {
      WatchRatio();
      Paint();
    });
  }

  TPaintBox& box_;
  long firstFrame_ = 0;
  std::unique_ptr<TListener> ratioChanged_;
  std::unique_ptr<TListener> retired_;
  std::unique_ptr<TListener> schemeChanged_;
};

int StyleSize(const val& element, const char* side) {
  const std::string text = element["style"][side].as<std::string>();
  return text.empty() ? 0 : std::atoi(text.c_str());
}

}  // namespace

TPaintBox::TPaintBox(TControl& parent) : TControl(std::make_unique<TPaintPeer>(parent, *this)) {}

int TPaintBox::Width() const { return StyleSize(Native(*this), "width"); }

int TPaintBox::Height() const { return StyleSize(Native(*this), "height"); }

void TPaintBox::Invalidate() { static_cast<TPaintPeer&>(Peer()).Paint(); }

// The picture as the screen shows it, in the device's pixels, written to
// the module's file and handed to the browser as a download of its name.
bool TPaintBox::SaveImage(const std::string& path) const {
  static_cast<TPaintPeer&>(Peer()).Paint();
  const val canvas = Native(*this);
  if (canvas["width"].as<int>() <= 0 || canvas["height"].as<int>() <= 0) return false;
  const std::string address = FromJs(canvas.call<val>("toDataURL", val("image/png")));
  const std::size_t comma = address.find(',');
  if (!address.starts_with("data:image/png;base64,") || comma == std::string::npos) return false;
  const std::string png = tarvela::FromBase64(std::string_view(address).substr(comma + 1));
  {
    std::ofstream file(std::filesystem::path(path), std::ios::binary);
    if (!file.write(png.data(), static_cast<std::streamsize>(png.size())).flush()) return false;
  }
  OfferDownload(path);
  return true;
}
