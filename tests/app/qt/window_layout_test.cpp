// The window as it opens on Qt, what only Qt has of its layout: each
// control in its parent widget, a family with Cyrillic letters, the frame
// sized to its content with the menu bar above the inside, the widgets'
// own settings (alignment, no length limit, an editable selector, a text
// box that wraps under its scroll bar) and the icon. Places, fonts, texts
// and items are tested on every platform (layout_test.cpp).

#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <limits>
#include <vector>

#include "support.h"

namespace {

struct TControlCase {
  const char* Name;
  const char* Parent;
};

// One control to a row.
// clang-format off
const std::vector<TControlCase> Cases{
    {"Form1", ""},              {"PageControl1", "Form1"},
    {"TabSheet1", "PageControl1"},
    {"Label1", "TabSheet1"},    {"Label2", "TabSheet1"},    {"Label3", "TabSheet1"},
    {"Label4", "TabSheet1"},    {"Label5", "TabSheet1"},    {"Label6", "TabSheet1"},
    {"Label7", "TabSheet1"},    {"Label8", "TabSheet1"},
    {"Edit1", "TabSheet1"},     {"ComboBox1", "TabSheet1"}, {"ComboBox2", "TabSheet1"},
    {"ComboBox4", "TabSheet1"}, {"ComboBox3", "TabSheet1"}, {"Edit2", "TabSheet1"},
    {"Memo1", "TabSheet1"},     {"Memo2", "TabSheet1"},
    {"Button1", "TabSheet1"},   {"Button3", "TabSheet1"},   {"Button4", "TabSheet1"},
    {"Button5", "TabSheet1"},
    {"TabSheet2", "PageControl1"},
    {"Memo3", "TabSheet2"},     {"Button6", "TabSheet2"},
    {"TabSheet3", "PageControl1"},
    {"Memo4", "TabSheet3"},
};
// clang-format on

TControl* Control(const char* name) {
  if (std::string_view(name) == "Form1") return Form1;
  return dynamic_cast<TControl*>(Form1->FindComponent(name));
}

QWidget* Widget(const char* name) {
  TControl* control = Control(name);
  return control != nullptr ? Native(*control) : nullptr;
}

}  // namespace

class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(window_.Start()); }

  void controlsAsTheWindowOpens_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < Cases.size(); ++i) {
      QTest::newRow(Cases[i].Name) << static_cast<int>(i);
    }
  }

  void controlsAsTheWindowOpens() {
    QFETCH(int, index);
    const TControlCase& c = Cases[static_cast<std::size_t>(index)];
    TControl* control = Control(c.Name);
    QVERIFY(control != nullptr);
    QWidget* widget = Native(*control);
    QTabWidget* tabWidget = Native(*Form1->PageControl1);

    if (control == Form1) {
      // The frame grows by the menu bar; the client area below it keeps the
      // size of its content.
      QWidget* frame = NativeWindow(*Form1);
      QCOMPARE(QString::fromStdString(Form1->Caption()), frame->windowTitle());
      QCOMPARE(frame->minimumSize(), frame->maximumSize());  // sized to its content
      auto* bar = frame->findChild<QMenuBar*>();
      const int barHeight = bar != nullptr ? bar->height() : 0;
      QCOMPARE(widget->geometry(), QRect(QPoint(0, barHeight), widget->size()));
      QCOMPARE(frame->size(), widget->size() + QSize(0, barHeight));
    } else if (dynamic_cast<TTabSheet*>(control) != nullptr) {
      QVERIFY(tabWidget->indexOf(widget) >= 0);
    } else {
      QCOMPARE(widget->parentWidget(), Widget(c.Parent));
    }

    const QString family = QFontInfo(widget->font()).family();
    QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic),
             qPrintable(family));

    if (auto* label = qobject_cast<QLabel*>(widget)) {
      QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
      QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
    if (auto* edit = dynamic_cast<TEdit*>(control)) {
      // No limit of its own: Qt's default of 32,767 would cut a text set.
      QCOMPARE(Native(*edit)->maxLength(), std::numeric_limits<int>::max());
    }
    if (auto* box = dynamic_cast<TComboBox*>(control)) QVERIFY(Native(*box)->isEditable());
    if (auto* memo = dynamic_cast<TMemo*>(control)) {
      QPlainTextEdit* edit = Native(*memo);
      QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
      QVERIFY(!edit->isReadOnly());
    }
    if (auto* pages = dynamic_cast<TPageControl*>(control)) {
      QCOMPARE(tabWidget->count(), 3);
      QCOMPARE(pages->ActivePage(), Form1->TabSheet1);
    }
  }

  void theIconIs32By32In16Colours() {
    const QImage icon(":/MAINICON");
    QCOMPARE(icon.size(), QSize(32, 32));
    QVERIFY(icon.colorCount() > 0 && icon.colorCount() <= 16);
    const QIcon shown = NativeWindow(*Form1)->windowIcon();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             icon.convertToFormat(QImage::Format_ARGB32));
  }

 private:
  TWindowFixture window_;
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
