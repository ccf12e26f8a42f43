// The toolkit's tests' needs on Qt: QTest's clicks on the real widgets, on
// the offscreen platform.

#include "toolkit_hands.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "toolkit/application.h"
#include "toolkit/qt/native.h"

namespace {

std::vector<TMessageBox>& Boxes() {
  static std::vector<TMessageBox> boxes;
  return boxes;
}

std::unique_ptr<TApplication>& TheApplication() {
  static std::unique_ptr<TApplication> application;
  return application;
}

// The application goes once every test has run, while the test program
// still runs, not among the static objects at its exit.
class TStopAtTheEnd final : public testing::Environment {
 public:
  void TearDown() override {
    TheApplication().reset();
    SetMessageBoxSeam({});
  }
};
const testing::Environment* const StopAtTheEnd =
    testing::AddGlobalTestEnvironment(new TStopAtTheEnd);

}  // namespace

void StartToolkit() {
  if (TheApplication() != nullptr) return;
  SetMessageBoxSeam([](const TMessageBox& box) { Boxes().push_back(box); });
  TheApplication() = std::make_unique<TApplication>();
  Application->Initialize();
}

std::vector<TMessageBox> TakeToolkitBoxes() { return std::exchange(Boxes(), {}); }

void ClickButton(const TButton& button) { QTest::mouseClick(Native(button), Qt::LeftButton); }

std::vector<std::string> ShownLines(const TMemo& memo) {
  const std::string text = Native(memo)->toPlainText().toStdString();
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

int ShownPosition(const TProgressBar& bar) { return Native(bar)->value(); }
