// The window reads right: every text whole in its control, in the family
// chosen for the form's, and Qt's own texts in Russian like the rest.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <memory>

#include "support.h"

namespace {

// The window's own widget, found as a user's tools find it.
QWidget* Window() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "Form1") return widget;
  }
  return nullptr;
}

// The width a line of text takes in a widget's font.
int Advance(const QWidget* widget, const QString& text) {
  return widget->fontMetrics().horizontalAdvance(text);
}

QString Describe(const QWidget* widget, const QString& text, int needed, int room) {
  return QString("%1: «%2» needs %3 px, has %4")
      .arg(widget->objectName(), text)
      .arg(needed)
      .arg(room);
}

}  // namespace

class WindowReadingTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(window_.Start());
    QVERIFY(Window() != nullptr);
  }

  void everyControlIsDrawnInTheChosenFamily() {
    const QList<QWidget*> widgets = Window()->findChildren<QWidget*>(QRegularExpression("."));
    QVERIFY(!widgets.isEmpty());
    for (QWidget* widget : widgets + QList<QWidget*>{Window()}) {
      QVERIFY2(QFontInfo(widget->font()).family() == "Liberation Sans",
               qPrintable(widget->objectName() + ": " + QFontInfo(widget->font()).family()));
    }
  }

  void everyTextFitsItsControl() {
    int checked = 0;
    for (QLabel* label : Window()->findChildren<QLabel*>()) {
      const int room = label->contentsRect().width() - 2 * label->margin();
      const int needed = Advance(label, label->text());
      QVERIFY2(needed <= room, qPrintable(Describe(label, label->text(), needed, room)));
      ++checked;
    }
    for (QComboBox* box : Window()->findChildren<QComboBox*>()) {
      // The field's room for text: inside its frame, less the margins a line
      // edit keeps on either side of its text.
      QLineEdit* field = box->lineEdit();
      QVERIFY(field != nullptr);
      const QMargins margins = field->textMargins();
      const int room = field->contentsRect().width() - margins.left() - margins.right() - 2 * 2;
      for (int i = 0; i < box->count(); ++i) {
        const int needed = Advance(field, box->itemText(i));
        QVERIFY2(needed <= room, qPrintable(Describe(box, box->itemText(i), needed, room)));
        ++checked;
      }
    }
    for (QPushButton* button : Window()->findChildren<QPushButton*>()) {
      QStyleOptionButton option;
      option.initFrom(button);
      const int frame = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
      const int room = button->width() - 2 * frame;
      const int needed = Advance(button, button->text());
      QVERIFY2(needed <= room, qPrintable(Describe(button, button->text(), needed, room)));
      ++checked;
    }
    for (QTabBar* tabs : Window()->findChildren<QTabBar*>()) {
      for (int i = 0; i < tabs->count(); ++i) {
        const int room = tabs->tabRect(i).width();
        const int needed = Advance(tabs, tabs->tabText(i));
        QVERIFY2(needed <= room, qPrintable(Describe(tabs, tabs->tabText(i), needed, room)));
        ++checked;
      }
    }
    QCOMPARE(checked, 8 + 2 * 3 + 2 * 8 + 5 + 3);  // every label, item, button and tab
  }

  // Undo, Copy, Paste, Select All, ... of every field and text box.
  void contextMenusAreRussian() {
    QList<QWidget*> fields;
    for (QLineEdit* edit : Window()->findChildren<QLineEdit*>()) fields << edit;
    for (QPlainTextEdit* memo : Window()->findChildren<QPlainTextEdit*>()) fields << memo;
    QCOMPARE(fields.size(), 2 + 4 + 4);
    const QRegularExpression latin("[A-Za-z]");
    for (QWidget* field : fields) {
      std::unique_ptr<QMenu> menu;
      if (auto* edit = qobject_cast<QLineEdit*>(field))
        menu.reset(edit->createStandardContextMenu());
      if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
        menu.reset(memo->createStandardContextMenu());
      }
      QVERIFY(menu != nullptr);
      int texts = 0;
      for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        const QString text = action->text().section('\t', 0, 0);  // the shortcut stays Latin
        QVERIFY2(!text.contains(latin), qPrintable(field->objectName() + ": " + text));
        ++texts;
      }
      QVERIFY(texts >= 6);
    }
  }

 private:
  TWindowFixture window_;
};

QTEST_MAIN(WindowReadingTest)
#include "window_reading_test.moc"
