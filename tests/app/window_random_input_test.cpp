// A careless user at the window: a seeded stream of random clicks, keys,
// typed and pasted text and context menus over all three tab sheets. The
// program must come through it running, with both teams within their
// limits and every fighter one the window could have added.

#include <QAbstractItemView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>

#include "engine/fighter.h"
#include "engine/text.h"
#include "support.h"

namespace {

constexpr std::uint32_t StreamSeed = 20261222;
constexpr int StreamLength = 8000;

class TRandomUser {
 public:
  explicit TRandomUser(std::uint32_t seed) : random_(seed) {}

  // Plays one event; returns what it did, for the report of a failure.
  QString Act() {
    const int pick = Below(100);
    if (pick < 28) return ClickSomewhere();
    if (pick < 40) return ClickAButton();
    if (pick < 64) return PressKey();
    if (pick < 76) return TypeText();
    if (pick < 82) return Erase();
    if (pick < 87) return Paste();
    if (pick < 94) return PickAnItem();
    if (pick < 97) return ShowTab();
    return ContextMenu();
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }

  static QWidget* Window() { return Native(*Form1); }

  // The window's controls of one kind that are shown now.
  template <class TWidget>
  static QList<TWidget*> Shown() {
    QList<TWidget*> shown;
    for (TWidget* widget : Window()->findChildren<TWidget*>()) {
      if (widget->isVisible()) shown << widget;
    }
    return shown;
  }

  // Where keys go: an open drop-down list first, then the focus.
  static QWidget* KeyTarget() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return Window();
  }

  QString ClickSomewhere() {
    QWidget* window = Window();
    // Mostly on a control, where clicks do something; sometimes anywhere.
    QPoint point(Below(window->width()), Below(window->height()));
    if (Chance(70)) {
      QList<QWidget*> shown = Shown<QWidget>();
      shown.removeIf([](QWidget* control) { return control->objectName().isEmpty(); });
      if (!shown.isEmpty()) {
        QWidget* control = shown[Below(static_cast<int>(shown.size()))];
        const QPoint inside(Below(std::max(1, control->width())),
                            Below(std::max(1, control->height())));
        point = control->mapTo(window, inside);
      }
    }
    QWidget* target = window->childAt(point);
    if (target == nullptr) target = window;
    const QPoint local = target->mapFrom(window, point);
    const int button = Below(10);
    const Qt::MouseButton which = button < 8 ? Qt::LeftButton : Qt::MiddleButton;
    if (Chance(15)) {
      QTest::mouseDClick(target, which, Qt::NoModifier, local);
    } else {
      QTest::mouseClick(target, which, Chance(10) ? Qt::ShiftModifier : Qt::NoModifier, local);
    }
    return QString("click %1 at %2,%3 on %4")
        .arg(which == Qt::LeftButton ? "left" : "middle")
        .arg(point.x())
        .arg(point.y())
        .arg(target->metaObject()->className() + QString(" ") + target->objectName());
  }

  // The buttons are what a user clicks most.
  QString ClickAButton() {
    const QList<QPushButton*> shown = Shown<QPushButton>();
    if (shown.isEmpty()) return "no button shown";
    QPushButton* button = shown[Below(static_cast<int>(shown.size()))];
    // «Очистить» less often than the others, so that the teams grow.
    if (button->text() == QStringLiteral("Очистить") && Chance(75)) {
      button = shown[Below(static_cast<int>(shown.size()))];
    }
    QTest::mouseClick(button, Qt::LeftButton);
    return "button " + button->objectName();
  }

  // An item picked from a selector's drop-down list with the keys.
  QString PickAnItem() {
    const QList<QComboBox*> shown = Shown<QComboBox>();
    if (shown.isEmpty()) return "no selector shown";
    QComboBox* box = shown[Below(static_cast<int>(shown.size()))];
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QWidget* list = QApplication::activePopupWidget();
    if (list == nullptr) return "no list opened by " + box->objectName();
    QAbstractItemView* view = box->view();
    const int steps = Below(box->count() + 2);
    for (int i = 0; i < steps; ++i) QTest::keyClick(view, Chance(80) ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(view, Chance(85) ? Qt::Key_Return : Qt::Key_Escape);
    return QString("picked from %1 after %2 steps").arg(box->objectName()).arg(steps);
  }

  // Select all, delete: a field begun again.
  QString Erase() {
    QWidget* target = KeyOrFieldTarget();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    return QString("erased %1 %2").arg(target->metaObject()->className(), target->objectName());
  }

  QString PressKey() {
    struct TKey {
      Qt::Key Key;
      Qt::KeyboardModifiers Modifiers;
    };
    static const TKey keys[] = {
        // clang-format off
        {Qt::Key_Tab, Qt::NoModifier},         {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Return, Qt::NoModifier},      {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Space, Qt::NoModifier},       {Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_Backspace, Qt::NoModifier},   {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Left, Qt::NoModifier},        {Qt::Key_Right, Qt::NoModifier},
        {Qt::Key_Up, Qt::NoModifier},          {Qt::Key_Down, Qt::NoModifier},
        {Qt::Key_Down, Qt::AltModifier},       {Qt::Key_Home, Qt::NoModifier},
        {Qt::Key_End, Qt::ShiftModifier},      {Qt::Key_PageUp, Qt::NoModifier},
        {Qt::Key_PageDown, Qt::NoModifier},    {Qt::Key_F4, Qt::NoModifier},
        {Qt::Key_A, Qt::ControlModifier},      {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier},      {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},      {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_Insert, Qt::ShiftModifier},   {Qt::Key_Delete, Qt::ShiftModifier},
        {Qt::Key_Tab, Qt::ControlModifier},    {Qt::Key_PageDown, Qt::ControlModifier},
        // clang-format on
        {Qt::Key_Backspace, Qt::ControlModifier},
    };
    const TKey& key = keys[Below(std::size(keys))];
    QWidget* target = KeyTarget();
    QTest::keyClick(target, key.Key, key.Modifiers);
    return QString("key %1 (modifiers %2) to %3 %4")
        .arg(QKeySequence(key.Key).toString())
        .arg(key.Modifiers.toInt(), 0, 16)
        .arg(target->metaObject()->className(), target->objectName());
  }

  // A text as a careless user types or pastes it: letters of both
  // alphabets, digits, blanks, and now and then a line break, another
  // control character, a separator, half of a surrogate pair or a whole one.
  QString RandomText(int longest) {
    static const QString common = QStringLiteral(
        "абвгдежзийклмнопрстуфхцчшщъыьэюяАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
        "abcdefghijklmnopqrstuvwxyzABCKMOPTX0123456789 -.,!?«»");
    static const char16_t rare[] = {u'\n',  u'\r',  u'\t',  0x0085, 0x009B, 0x2028,
                                    0x2029, 0xD83D, 0xDC09, 0x0000, 0x001B, 0x00A0};
    QString text;
    const int length = Chance(3) ? MaxNameLengthish() : Below(longest + 1);
    for (int i = 0; i < length; ++i) {
      if (Chance(2)) {
        text += QChar(rare[Below(std::size(rare))]);
      } else if (Chance(1)) {
        text += QString::fromUtf16(u"🐉");
      } else {
        text += common[Below(static_cast<int>(common.size()))];
      }
    }
    if (Chance(10)) {
      // The texts the selectors know, whole or begun.
      static const QString known[] = {"маг", "боец", "вампир", "ВК", "вк",  "BK",
                                      "1",   "3",    "7",      "9",  "mage"};
      text = known[Below(std::size(known))];
    }
    return text;
  }

  // Around the longest name, either side of the limit.
  int MaxNameLengthish() { return tarvela::MaxNameLength - 2 + Below(5); }

  QString TypeText() {
    const QString text = RandomText(8);
    QWidget* target = KeyOrFieldTarget();
    for (const QChar c : text) {
      QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(c.toUpper().unicode()),
                          QString(c), Qt::NoModifier);
    }
    return QString("typed %1 characters to %2 %3")
        .arg(text.size())
        .arg(target->metaObject()->className(), target->objectName());
  }

  QString Paste() {
    QClipboard* clipboard = QApplication::clipboard();
    const int what = Below(5);
    if (what == 0) {
      clipboard->clear();
    } else if (what == 1) {
      clipboard->setMimeData(new QMimeData);
    } else {
      clipboard->setText(RandomText(40));
    }
    QWidget* target = KeyOrFieldTarget();
    if (Chance(50)) {
      QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
    }
    return QString("paste (%1) to %2 %3")
        .arg(what == 0   ? "nothing"
             : what == 1 ? "no format"
                         : "text")
        .arg(target->metaObject()->className(), target->objectName());
  }

  QString ShowTab() {
    QTabBar* tabs = Native(*Form1->PageControl1)->tabBar();
    const int index = Below(tabs->count());
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
    return QString("tab %1").arg(index);
  }

  // Whatever has the focus, or half the time a field or text box clicked
  // first.
  QWidget* KeyOrFieldTarget() {
    const QList<QWidget*> fields = Fields();
    if (fields.isEmpty() || Chance(50)) return KeyTarget();
    QWidget* field = fields[Below(static_cast<int>(fields.size()))];
    QTest::mouseClick(field, Qt::LeftButton);
    return field;
  }

  // The line edits and text boxes on the sheet in front.
  static QList<QWidget*> Fields() {
    QList<QWidget*> fields;
    for (QLineEdit* edit : Window()->findChildren<QLineEdit*>()) {
      if (!edit->isVisible()) continue;
      fields << edit;
      // The name fields, where most typing goes, three times over.
      if (qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr) fields << edit << edit;
    }
    for (QPlainTextEdit* memo : Window()->findChildren<QPlainTextEdit*>()) {
      if (memo->isVisible()) fields << memo;
    }
    return fields;
  }

  // The standard menu of a field or text box, one of its actions taken.
  QString ContextMenu() {
    const QList<QWidget*> fields = Fields();
    if (fields.isEmpty()) return "no field for a menu";
    QWidget* field = fields[Below(static_cast<int>(fields.size()))];
    std::unique_ptr<QMenu> menu;
    if (auto* edit = qobject_cast<QLineEdit*>(field)) menu.reset(edit->createStandardContextMenu());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
      menu.reset(memo->createStandardContextMenu());
    }
    QList<QAction*> actions;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) actions << action;
    }
    if (Chance(30)) QApplication::clipboard()->clear();  // emptied while the menu is open
    QAction* action = actions[Below(static_cast<int>(actions.size()))];
    action->trigger();
    return QString("menu «%1» of %2").arg(action->text(), field->objectName());
  }

  std::mt19937 random_;
};

// Why a fighter could not have come from the window, or nothing.
QString FighterProblem(const tarvela::TFighter& fighter) {
  if (tarvela::CheckName(fighter.Name) != tarvela::TNameProblem::None) return "its name";
  if (fighter.ClassIndex < 0 || fighter.ClassIndex >= tarvela::ClassCount) return "its class";
  if (fighter.Level < 0 || fighter.Level >= tarvela::LevelCount) return "its level";
  if (fighter.Health > tarvela::FullHealth(fighter.Level)) return "its health";
  if (fighter.Active != 0 && fighter.Active != 1) return "its state";
  return {};
}

// The offscreen platform notes each drop-down list it cannot raise or give
// the keyboard to; said once per list, thousands of times here.
QtMessageHandler PassedOn = nullptr;
void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text == QStringLiteral("This plugin does not support raise()") ||
      text == QStringLiteral("This plugin does not support grabbing the keyboard")) {
    return;
  }
  PassedOn(type, context, text);
}

}  // namespace

class WindowRandomInputTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    PassedOn = qInstallMessageHandler(DropPlatformNotes);
    window_.Start();
  }
  void cleanupTestCase() { qInstallMessageHandler(PassedOn); }

  void aCarelessUserLeavesTheProgramSound() {
    // Anything modal that a click opens is closed again, so that the stream
    // goes on: the boxes of the program's refusals are caught by the
    // fixture, and this closes whatever else waits for a user.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start();

    TRandomUser user(StreamSeed);
    std::deque<QString> recent;
    int fighters = 0;
    int added = 0;
    std::size_t refused = 0;
    for (int event = 0; event < StreamLength; ++event) {
      recent.push_back(QString::number(event) + ": " + user.Act());
      if (recent.size() > 12) recent.pop_front();
      // Popups stay open only until the next event but one.
      if (event % 2 == 1) {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      }
      QCoreApplication::processEvents();
      refused += window_.TakeBoxes().size();
      const int count = FighterCount();
      if (count > fighters) added += count - fighters;
      fighters = count;

      const QString problem = Check();
      if (!problem.isEmpty()) {
        QString report = problem + "\nafter these events, seed " + QString::number(StreamSeed);
        for (const QString& line : recent) report += "\n  " + line;
        QFAIL(qPrintable(report));
      }
    }
    QVERIFY(Native(*Form1)->isVisible());
    // The stream reaches both the adding and the refusals; without them it
    // would prove little.
    qInfo("%d fighters added, %zu refusals", added, refused);
    QVERIFY(added > 0);
    QVERIFY(refused > 0);
  }

 private:
  static int FighterCount() {
    return Form1->Battle().FighterCount(tarvela::SideAttackers) +
           Form1->Battle().FighterCount(tarvela::SideDefenders);
  }

  // What, if anything, is wrong with the teams now.
  static QString Check() {
    for (const std::int32_t side : {tarvela::SideAttackers, tarvela::SideDefenders}) {
      const auto fighters = Form1->Battle().Fighters(side);
      const std::int32_t count = Form1->Battle().FighterCount(side);
      if (count < 0 || count > tarvela::MaxFighters ||
          fighters.size() != static_cast<std::size_t>(count)) {
        return QString("side %1 holds %2 fighters").arg(side).arg(count);
      }
      for (const tarvela::TFighter& fighter : fighters) {
        const QString problem = FighterProblem(fighter);
        if (!problem.isEmpty()) {
          return QString("side %1: fighter «%2» is wrong in %3")
              .arg(side)
              .arg(QString::fromStdString(fighter.Name), problem);
        }
      }
    }
    return {};
  }

  TWindowFixture window_;
};

QTEST_MAIN(WindowRandomInputTest)
#include "window_random_input_test.moc"
