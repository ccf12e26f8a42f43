// The toolkit's promises to every handler, on every platform: what escapes
// one is shown in the standard error box and the program goes on; a
// progress bar's position stays within its range.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "toolkit/application.h"
#include "toolkit_hands.h"
#include "toolkit_test_form.h"

namespace {

class ToolkitHandlers : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    StartToolkit();
    form_ = std::make_unique<TToolkitTestForm>(Application);
    form_->Show();
  }
  static void TearDownTestSuite() { form_.reset(); }
  void SetUp() override {
    form_->Memo->Clear();
    form_->Memo->Flush();
    form_->Action = [] {};
    Application->SetTitle({});
    TakeToolkitBoxes();
  }

  static std::unique_ptr<TToolkitTestForm> form_;
};

std::unique_ptr<TToolkitTestForm> ToolkitHandlers::form_;

enum class TThrown { ToolkitException, StandardException, Integer };

TEST_F(ToolkitHandlers, AnEscapingExceptionIsShownAndTheProgramGoesOn) {
  struct TCase {
    const char* What;
    TThrown Thrown;
    std::string Message;
    std::string Title;
    std::string Shown;
  };
  using enum TThrown;
  const TCase cases[] = {
      {"Exception", ToolkitException, "Нет памяти", "", "Нет памяти"},
      {"empty message", ToolkitException, "", "", ""},
      {"std::exception", StandardException, "bad_alloc", "", "bad_alloc"},
      {"std::exception in Russian", StandardException, "сбой", "", "сбой"},
      {"no message", Integer, "", "", ""},
      {"title set", ToolkitException, "Сбой", "Игра", "Сбой"},
  };
  for (const TCase& each : cases) {
    SCOPED_TRACE(each.What);
    SetUp();
    if (!each.Title.empty()) Application->SetTitle(each.Title);
    form_->Action = [&] {
      form_->Memo->Lines->Add("до сбоя");
      switch (each.Thrown) {
        case ToolkitException:
          throw Exception(each.Message);
        case StandardException:
          throw std::runtime_error(each.Message);
        case Integer:
          throw 42;
      }
    };
    ClickButton(*form_->Button);

    const std::vector<TMessageBox> boxes = TakeToolkitBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtError);
    // The application's title, its program's name when none is set.
    EXPECT_EQ(boxes[0].Caption, Application->Title());
    EXPECT_FALSE(boxes[0].Caption.empty());
    if (!each.Title.empty()) {
      EXPECT_EQ(boxes[0].Caption, each.Title);
    }
    EXPECT_EQ(boxes[0].Text, each.Shown);
    // What the handler wrote before it failed is on the screen.
    EXPECT_EQ(ShownLines(*form_->Memo), std::vector<std::string>{"до сбоя"});

    // The program goes on: the next click runs its handler, and no box.
    form_->Action = [&] { form_->Memo->Lines->Add("после"); };
    ClickButton(*form_->Button);
    EXPECT_TRUE(TakeToolkitBoxes().empty());
    EXPECT_EQ(ShownLines(*form_->Memo), (std::vector<std::string>{"до сбоя", "после"}));
  }
}

TEST_F(ToolkitHandlers, AProgressBarKeepsItsPositionWithinItsRange) {
  TProgressBar* bar = form_->Bar;
  EXPECT_EQ(bar->Max(), 100);
  EXPECT_EQ(bar->Position(), 0);
  bar->SetMax(250);
  bar->SetPosition(120);
  EXPECT_EQ(bar->Max(), 250);
  EXPECT_EQ(bar->Position(), 120);
  EXPECT_EQ(ShownPosition(*bar), 120);
  for (int outside : {-1, 251}) {
    bar->SetPosition(outside);
    EXPECT_EQ(bar->Position(), 120) << outside;
    EXPECT_EQ(ShownPosition(*bar), 120) << outside;
  }
  bar->SetPosition(250);
  EXPECT_EQ(bar->Position(), 250);
  bar->SetMax(80);
  EXPECT_EQ(bar->Max(), 80);
  EXPECT_EQ(bar->Position(), 80);
  bar->SetMax(-5);
  EXPECT_EQ(bar->Max(), 0);
  EXPECT_EQ(bar->Position(), 0);
  bar->SetMax(100);
}

}  // namespace
