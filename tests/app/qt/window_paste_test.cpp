// Pasting into the text boxes whatever the clipboard holds, nothing at all
// included, every way a user pastes: the program goes on and the box takes
// the text there is, if any.

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <memory>

#include "support.h"

namespace {

enum class TWay { CtrlV, ShiftInsert, ContextMenu, MiddleButton };
enum class THolding { Nothing, NoFormats, Text };

// What the clipboard holds: no data at all, as after a reboot; data that
// has no format, as a clipboard whose owner went away; or a text.
void Fill(QClipboard::Mode mode, THolding holding, const QString& text) {
  QClipboard* clipboard = QApplication::clipboard();
  switch (holding) {
    case THolding::Nothing:
      clipboard->clear(mode);
      break;
    case THolding::NoFormats:
      clipboard->setMimeData(new QMimeData, mode);
      break;
    case THolding::Text:
      clipboard->setText(text, mode);
      break;
  }
}

// The standard context menu's "Paste", made while the clipboard still held
// a text so that it is enabled, then triggered once the clipboard holds
// what the case says.
void PasteFromMenu(QPlainTextEdit* box, THolding holding, const QString& text) {
  QApplication::clipboard()->setText(QStringLiteral("раньше"));
  const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
  Fill(QClipboard::Clipboard, holding, text);
  for (QAction* action : menu->actions()) {
    if (action->objectName() == QStringLiteral("edit-paste")) {
      QVERIFY(action->isEnabled());
      action->trigger();
      return;
    }
  }
  QFAIL("the context menu has no paste action");
}

}  // namespace

class WindowPasteTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(window_.Start()); }
  void init() { ResetWindow(window_); }
  void cleanup() { QCOMPARE(window_.TakeBoxes().size(), std::size_t{0}); }

  void pastingIntoEveryTextBox_data() {
    QTest::addColumn<TWay>("way");
    QTest::addColumn<THolding>("holding");
    using enum TWay;
    using enum THolding;
    const std::pair<TWay, const char*> ways[] = {{CtrlV, "Ctrl+V"},
                                                 {ShiftInsert, "Shift+Insert"},
                                                 {ContextMenu, "context menu"},
                                                 {MiddleButton, "middle button"}};
    const std::pair<THolding, const char*> holdings[] = {
        {Nothing, "nothing"}, {NoFormats, "no format"}, {Text, "a text"}};
    for (const auto& [way, wayName] : ways) {
      for (const auto& [holding, holdingName] : holdings) {
        QTest::addRow("%s, clipboard holding %s", wayName, holdingName) << way << holding;
      }
    }
  }

  void pastingIntoEveryTextBox() {
    QFETCH(TWay, way);
    QFETCH(THolding, holding);
    AddAttacker("Альфа", "маг", "ВК");
    const QString text = QStringLiteral("вставка");
    // The middle button pastes the selection, where the platform keeps one.
    const bool selection = way == TWay::MiddleButton;
    const bool pastes =
        holding == THolding::Text && (!selection || QApplication::clipboard()->supportsSelection());

    for (TTabSheet* sheet : {Form1->TabSheet1, Form1->TabSheet2, Form1->TabSheet3}) {
      ShowSheet(sheet);
      for (TMemo* memo : {Form1->Memo1, Form1->Memo2, Form1->Memo3, Form1->Memo4}) {
        QPlainTextEdit* box = Native(*memo);
        if (!box->isVisible()) continue;
        box->setFocus(Qt::OtherFocusReason);
        box->moveCursor(QTextCursor::End);
        const QString before = box->toPlainText();

        switch (way) {
          case TWay::CtrlV:
            Fill(QClipboard::Clipboard, holding, text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            break;
          case TWay::ShiftInsert:
            Fill(QClipboard::Clipboard, holding, text);
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
            break;
          case TWay::ContextMenu:
            PasteFromMenu(box, holding, text);
            break;
          case TWay::MiddleButton: {
            Fill(QClipboard::Selection, holding, text);
            const QPoint end = box->cursorRect().center();
            QTest::mouseClick(box->viewport(), Qt::MiddleButton, Qt::NoModifier, end);
            break;
          }
        }

        QCOMPARE(box->toPlainText(), pastes ? before + text : before);
      }
    }
    // The teams take nothing from the boxes.
    QCOMPARE(Form1->Battle().FighterCount(tarvela::SideAttackers), 1);
    QCOMPARE(Form1->Battle().FighterCount(tarvela::SideDefenders), 0);
  }

 private:
  TWindowFixture window_;
};

QTEST_MAIN(WindowPasteTest)
#include "window_paste_test.moc"
