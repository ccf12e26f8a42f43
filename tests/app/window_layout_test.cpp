// The window as it opens, control by control: where each stands, its size,
// font, caption or items, its initial state and where Tab goes from it.

#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <vector>

#include "support.h"

namespace {

// What one control must look like when the window opens. Parent holds the Name of another row, and
// an empty Bounds means that the place is not compared.
struct TControlCase {
  const char* Name;
  const char* Parent;
  QRect Bounds;    // within the parent; for the window, its place and inside
  int TabOrder;    // among the parent's controls; -1: no tab stop
  int FontPixels;  // character height
  bool Bold;
  QString Text;       // caption, or the initial text
  QStringList Items;  // a selector's items; the page control's tab captions
  int ItemIndex;      // a selector's selection; the page control's open page
};

// These two lists stand before Cases because it copies them: objects at namespace scope in one
// file are initialized in the order they are defined.
const QStringList Classes{"маг", "боец", "вампир"};
const QStringList Levels{"ВК", "1", "2", "3", "4", "5", "6", "7"};

// One control to a row.
// clang-format off
const std::vector<TControlCase> Cases{
    {"Form1", "", {171, 134, 815, 525}, -1, 11, false, "Генератор Битв Тарвелы.", {}, -1},
    {"PageControl1", "Form1", {0, 0, 815, 525}, 0, 11, false, "",
     {"Состав", "Битва", "Результаты"}, 0},
    {"TabSheet1", "PageControl1", {}, -1, 11, false, "Состав", {}, -1},
    {"Label1", "TabSheet1", {24, 56, 177, 25}, -1, 16, true, "ИМЯ", {}, -1},
    {"Label2", "TabSheet1", {200, 56, 89, 25}, -1, 16, true, "КЛАСС", {}, -1},
    {"Label3", "TabSheet1", {296, 56, 89, 25}, -1, 16, true, "УРОВЕНЬ", {}, -1},
    {"Label4", "TabSheet1", {592, 56, 89, 25}, -1, 16, true, "КЛАСС", {}, -1},
    {"Label5", "TabSheet1", {416, 56, 177, 25}, -1, 16, true, "ИМЯ", {}, -1},
    {"Label6", "TabSheet1", {688, 56, 89, 25}, -1, 16, true, "УРОВЕНЬ", {}, -1},
    {"Label7", "TabSheet1", {112, 16, 177, 25}, -1, 16, true, "АТАКУЮЩИЕ", {}, -1},
    {"Label8", "TabSheet1", {512, 16, 177, 25}, -1, 16, true, "ЗАЩИЩАЮЩИЕСЯ", {}, -1},
    {"Edit1", "TabSheet1", {24, 80, 177, 32}, 0, 19, false, "", {}, -1},
    {"ComboBox1", "TabSheet1", {200, 80, 97, 32}, 1, 19, false, "маг", Classes, 0},
    {"ComboBox2", "TabSheet1", {296, 80, 97, 32}, 2, 19, false, "ВК", Levels, 0},
    {"ComboBox4", "TabSheet1", {688, 80, 97, 32}, 3, 19, false, "ВК", Levels, 0},
    {"ComboBox3", "TabSheet1", {592, 80, 97, 32}, 4, 19, false, "маг", Classes, 0},
    {"Edit2", "TabSheet1", {416, 80, 177, 32}, 5, 19, false, "", {}, -1},
    {"Memo1", "TabSheet1", {24, 144, 369, 313}, 6, 16, false, "", {}, -1},
    {"Memo2", "TabSheet1", {416, 144, 369, 313}, 7, 16, false, "", {}, -1},
    {"Button1", "TabSheet1", {24, 456, 177, 33}, 8, 16, false, "Добавить", {}, -1},
    {"Button3", "TabSheet1", {200, 456, 177, 33}, 9, 16, false, "Очистить", {}, -1},
    {"Button4", "TabSheet1", {592, 456, 177, 33}, 10, 16, false, "Очистить", {}, -1},
    {"Button5", "TabSheet1", {416, 456, 177, 33}, 11, 16, false, "Добавить", {}, -1},
    {"TabSheet2", "PageControl1", {}, -1, 11, false, "Битва", {}, -1},
    {"Memo3", "TabSheet2", {32, 24, 737, 361}, 0, 16, false, "", {}, -1},
    {"Button6", "TabSheet2", {304, 392, 265, 41}, 1, 21, false, "НАЧАТЬ", {}, -1},
    {"TabSheet3", "PageControl1", {}, -1, 11, false, "Результаты", {}, -1},
    {"Memo4", "TabSheet3", {32, 24, 737, 361}, 0, 16, false, "", {}, -1},
};
// clang-format on

// Where Tab goes from a control: the next tab stop of its parent, after
// the last one back to the page control's tabs, and from the tabs to the
// open page's first control.
const TControlCase* NextTabStop(const TControlCase& from) {
  // Names are compared as string views, since comparing two const char pointers would compare
  // addresses. Null means that the parent has no control with that order.
  const auto find = [](std::string_view parent, int order) -> const TControlCase* {
    for (const TControlCase& c : Cases) {
      if (c.Parent == parent && c.TabOrder == order) return &c;
    }
    return nullptr;
  };
  // The page control's next stop is inside the open page, not beside it under Form1. The test
  // opens TabSheet1 for this row, so the answer is Edit1.
  if (std::string_view(from.Name) == "PageControl1") return find("TabSheet1", 0);
  // Edit2 has order 5, so Memo1 with order 6 follows. After Button5, order 11, nothing has order
  // 12 and the tabs are next. This needs the orders under a parent to run without gaps.
  const TControlCase* next = find(from.Parent, from.TabOrder + 1);
  // Cases[1] is the row of PageControl1, so that row has to stay second in the table.
  return next != nullptr ? next : &Cases[1];
}

// The form is answered directly, and its components are looked up by name. A name that is not
// found, or is not a control's, gives null.
TControl* Control(const char* name) {
  if (std::string_view(name) == "Form1") return Form1;
  return dynamic_cast<TControl*>(Form1->FindComponent(name));
}

QWidget* Widget(const char* name) {
  TControl* control = Control(name);
  return control != nullptr ? Native(*control) : nullptr;
}

// The focus may sit on a child: a tab widget passes it to its tab bar. isAncestorOf does not count
// the widget itself, hence the separate comparison. The control must not be null.
bool HasFocus(QWidget* control) {
  QWidget* focused = QApplication::focusWidget();
  return focused != nullptr && (focused == control || control->isAncestorOf(focused));
}

}  // namespace

// Each row of Cases becomes one run of controlsAsTheWindowOpens, which compares the properties and
// then presses Tab once if the control is a tab stop. All rows share one window that is not reset
// between them, so a row has to leave it as it found it.
class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { window_.Start(); }

  void controlsAsTheWindowOpens_data() {
    // Only the index travels through Qt's test data, so the row type need not be registered as a
    // meta-type. Naming the data row after the control puts that name in a failure.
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

    // The form has two widgets: the frame with title and menu bar, and the client area that holds
    // the controls. Place and title are checked on the frame, the described size on the client
    // area.
    if (control == Form1) {
      // The frame grows by the menu bar; the client area below it keeps the
      // size of its content.
      QWidget* frame = NativeWindow(*Form1);
      QCOMPARE(frame->windowTitle(), c.Text);
      QCOMPARE(QString::fromStdString(Form1->Caption()), c.Text);
      QCOMPARE(frame->pos(), c.Bounds.topLeft());
      QCOMPARE(widget->size(), c.Bounds.size());
      QCOMPARE(frame->minimumSize(), frame->maximumSize());  // sized to its content
      auto* bar = frame->findChild<QMenuBar*>();
      // Without a menu bar the height counts as 0. With one 20 pixels high, the client area would
      // start at (0, 20) and the frame would be 815 by 545.
      const int barHeight = bar != nullptr ? bar->height() : 0;
      QCOMPARE(widget->geometry(), QRect(QPoint(0, barHeight), c.Bounds.size()));
      QCOMPARE(frame->size(), c.Bounds.size() + QSize(0, barHeight));
    } else if (dynamic_cast<TTabSheet*>(control) != nullptr) {
      // QTabWidget keeps its pages in an inner stack, so a page's parent widget is not the tab
      // widget itself. indexOf tells whether it is a page, with -1 for no.
      QVERIFY(tabWidget->indexOf(widget) >= 0);
    } else {
      QCOMPARE(widget->parentWidget(), Widget(c.Parent));
      if (!c.Bounds.isNull()) QCOMPARE(widget->geometry(), c.Bounds);
    }

    // pixelSize is -1 for a font set in points, so this also requires the size to be set in
    // pixels.
    QCOMPARE(widget->font().pixelSize(), c.FontPixels);
    QCOMPARE(widget->font().bold(), c.Bold);
    // QFontInfo names the family really used after font matching, not the one asked for. Whatever
    // was substituted must have Cyrillic letters for the captions.
    const QString family = QFontInfo(widget->font()).family();
    QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic),
             qPrintable(family));

    // From here each block applies to one kind of control; for the others the cast gives null and
    // the block is skipped.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      QCOMPARE(label->text(), c.Text);
      // The mask drops the vertical flags, which are not tested.
      QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
      QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }
    if (auto* edit = dynamic_cast<TEdit*>(control)) {
      QCOMPARE(Native(*edit)->text(), c.Text);
      QCOMPARE(Native(*edit)->maxLength(), 32767);  // Qt's default: no limit of our own
    }
    if (auto* box = dynamic_cast<TComboBox*>(control)) {
      QStringList items;
      for (int i = 0; i < box->Items->Count(); ++i) {
        items << QString::fromStdString(box->Items->Strings(i));
      }
      QCOMPARE(items, c.Items);
      QCOMPARE(box->ItemIndex(), c.ItemIndex);
      QCOMPARE(QString::fromStdString(box->Text()), c.Text);
      QVERIFY(Native(*box)->isEditable());
    }
    if (auto* memo = dynamic_cast<TMemo*>(control)) {
      QPlainTextEdit* edit = Native(*memo);
      QCOMPARE(edit->toPlainText(), c.Text);
      QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
      QVERIFY(!edit->isReadOnly());
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) QCOMPARE(button->text(), c.Text);
    if (dynamic_cast<TTabSheet*>(control) != nullptr) {
      // A sheet's caption is held by the tab widget under the page's index, not by the page's own
      // widget.
      QCOMPARE(tabWidget->tabText(tabWidget->indexOf(widget)), c.Text);
    }
    if (auto* pages = dynamic_cast<TPageControl*>(control)) {
      QStringList tabs;
      for (int i = 0; i < tabWidget->count(); ++i) tabs << tabWidget->tabText(i);
      QCOMPARE(tabs, c.Items);
      QCOMPARE(tabWidget->currentIndex(), c.ItemIndex);
      QCOMPARE(pages->ActivePage(), Form1->TabSheet1);
    }

    if (c.TabOrder >= 0) {
      const TControlCase* next = NextTabStop(c);
      auto* sheet = dynamic_cast<TTabSheet*>(Control(c.Parent));
      // A control on a hidden page cannot take the focus, so its sheet is opened first.
      // PageControl1 has the form as its parent, not a sheet, and gets TabSheet1.
      Form1->PageControl1->SetActivePage(sheet != nullptr ? sheet : Form1->TabSheet1);
      widget->setFocus(Qt::TabFocusReason);
      QVERIFY(HasFocus(widget));
      // The key goes to the widget that really has the focus, which for the page control is the
      // tab bar. The memos are tab stops too, so Tab must leave them rather than type a tab
      // character.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QVERIFY2(HasFocus(Widget(next->Name)),
               qPrintable(QString("Tab went to ") + QApplication::focusWidget()->objectName()));
      // Later rows use the same window and find the first sheet open again.
      Form1->PageControl1->SetActivePage(Form1->TabSheet1);
    }
  }

  void theIconIs32By32In16Colours() {
    const QImage icon(":/MAINICON");
    QCOMPARE(icon.size(), QSize(32, 32));
    // colorCount is 0 for an image without a colour table, so the lower bound requires an indexed
    // image.
    QVERIFY(icon.colorCount() > 0 && icon.colorCount() <= 16);
    const QIcon shown = NativeWindow(*Form1)->windowIcon();
    QVERIFY(!shown.isNull());
    // Both sides are converted to one format, so that the pixels are compared and not the way they
    // are stored.
    QCOMPARE(shown.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             icon.convertToFormat(QImage::Format_ARGB32));
  }

 private:
  TWindowFixture window_;
};

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
