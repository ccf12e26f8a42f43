// What the toolkit promises on Qt beside what it promises everywhere
// (../toolkit_test.cpp): what a handler appends to a text box reaches the
// screen in one edit, closing a window asks its OnClose, and the standard
// box fits on the screen.

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <stdexcept>

#include "support.h"
#include "toolkit/dispatch.h"
#include "toolkit/message_box.h"
#include "toolkit_test_form.h"

namespace {

enum class TOnClose { Closes, StaysOpen, Fails };

}  // namespace

class ToolkitTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetMessageBoxSeam([this](const TMessageBox& box) { boxes_.push_back(box); });
    application_ = std::make_unique<TApplication>();
    Application->Initialize();
    Application->CreateForm(&form_);
    form_->Show();
    QVERIFY(QTest::qWaitForWindowExposed(NativeWindow(*form_)));
  }

  void init() {
    boxes_.clear();
    form_->Memo->Clear();
    form_->Memo->Flush();
    form_->Action = [] {};
    Application->SetTitle({});
  }

  void oneHandlersLinesReachTheBoxInOneEdit_data() {
    QTest::addColumn<bool>("clearFirst");
    QTest::newRow("appending") << false;
    QTest::newRow("clearing, then appending") << true;
  }

  void oneHandlersLinesReachTheBoxInOneEdit() {
    QFETCH(bool, clearFirst);
    form_->Memo->Lines->Add("прежняя строка");
    QCOMPARE(form_->Memo->Lines->Count(), 1);

    int edits = 0;
    const auto connection = connect(Native(*form_->Memo)->document(),
                                    &QTextDocument::contentsChange, [&edits] { ++edits; });
    int blocksDuringHandler = -1;
    form_->Action = [&] {
      if (clearFirst) form_->Memo->Lines->Clear();
      for (int i = 0; i < 2000; ++i) form_->Memo->Lines->Add("строка " + std::to_string(i));
      blocksDuringHandler = Native(*form_->Memo)->document()->blockCount();
    };
    Click(form_->Button);
    disconnect(connection);

    QCOMPARE(blocksDuringHandler, 2);  // the earlier line and the empty one after it
    // One edit; emptying first costs one more, never one per line.
    QCOMPARE(edits, clearFirst ? 2 : 1);
    const int first = clearFirst ? 0 : 1;
    QCOMPARE(form_->Memo->Lines->Count(), first + 2000);
    QCOMPARE(form_->Memo->Lines->Strings(first), std::string("строка 0"));
    QCOMPARE(form_->Memo->Lines->Strings(first + 1999), std::string("строка 1999"));
    QCOMPARE(form_->Memo->Lines->Strings(first + 2000), std::string());
  }

  void linesAppendedOutsideAHandlerAppearWhenTheLoopRuns() {
    form_->Memo->Lines->Add("без обработчика");
    QCOMPARE(Native(*form_->Memo)->toPlainText(), QString());
    QCoreApplication::processEvents();
    QCOMPARE(Native(*form_->Memo)->toPlainText(), QString("без обработчика\n"));
  }

  void closingAsksOnClose_data() {
    QTest::addColumn<TOnClose>("onClose");
    QTest::addColumn<bool>("stillShown");
    QTest::newRow("closes") << TOnClose::Closes << false;
    QTest::newRow("asks to stay open") << TOnClose::StaysOpen << true;
    QTest::newRow("fails") << TOnClose::Fails << true;
  }

  void closingAsksOnClose() {
    QFETCH(TOnClose, onClose);
    QFETCH(bool, stillShown);
    TObject* sender = nullptr;
    form_->OnClose = [&](TObject* Sender, TCloseAction& Action) {
      sender = Sender;
      if (onClose == TOnClose::Fails) throw Exception("Не закрыть");
      if (onClose == TOnClose::StaysOpen) Action = caNone;
    };
    form_->Close();
    form_->OnClose = nullptr;

    QCOMPARE(sender, static_cast<TObject*>(form_));
    QCOMPARE(form_->Visible(), stillShown);
    QCOMPARE(boxes_.size(), std::size_t{onClose == TOnClose::Fails ? 1u : 0u});
    form_->Show();
  }

  // The standard box fits on the screen whatever it says: a long path,
  // which has no blank to break at, is broken where it can be, and the box
  // still holds every character of the text.
  void aStandardBoxFitsOnTheScreen_data() {
    QTest::addColumn<QString>("text");
    QString path = "/home";
    while (path.size() < 400) path += "/оченьдлиннаяпапка";
    QTest::newRow("a long path") << "файл «" + path +
                                        "/состав.json» не сохранён: нет места на диске";
    QTest::newRow("a word of 300 letters") << QString(300, u'ж');
    QTest::newRow("short") << "Битвы ещё не было.";
  }

  void aStandardBoxFitsOnTheScreen() {
    QFETCH(QString, text);
    QRect shown;
    QString said;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      shown = box->frameGeometry();
      said = box->text();
      box->accept();
    });
    ShowStandardMessageBox({TMsgDlgType::mtWarning, "Проба", text.toStdString()});
    QVERIFY(!shown.isNull());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(shown.width() <= screen.width(), qPrintable(QString::number(shown.width())));
    said.remove(QChar(0x200B));
    QCOMPARE(said, text);
  }

 private:
  std::unique_ptr<TApplication> application_;
  TToolkitTestForm* form_ = nullptr;
  std::vector<TMessageBox> boxes_;
};

QTEST_MAIN(ToolkitTest)
#include "toolkit_test.moc"
