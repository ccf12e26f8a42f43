// The hands on Qt: the test events of QTest on the real widgets behind the
// controls, on the offscreen platform.

#include "in_process_hands.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "app/form1.h"
#include "app/odds_form.h"
#include "app/replay_form.h"
#include "toolkit/application.h"
#include "toolkit/menus.h"
#include "toolkit/qt/native.h"
#include "window_fixture.h"

namespace {

// QChar holds one UTF-16 unit, the size of char16_t, so the units can be read in place. The length
// is passed on, so a zero unit does not end the text, and QString takes its own copy, so the
// argument may be a temporary, as it is in Fill.
QString FromUnits(const std::u16string& units) {
  return QString(reinterpret_cast<const QChar*>(units.data()),
                 static_cast<qsizetype>(units.size()));
}

// The program's windows, the main one first.
// Where a control's typing goes: a selector's edit field.
QWidget* TypingTarget(TControl* control) {
  // A selector that cannot be typed into has no line edit and gives null here. Fill, Selection and
  // UseEditMenu rely on that: their casts of a null widget stay null and they throw.
  if (auto* box = dynamic_cast<TComboBox*>(control)) return Native(*box)->lineEdit();
  return Native(*control);
}

// Where keys go: an open drop-down list first, then the focus.
QWidget* FocusedWidget() {
  // An open popup comes before the focus widget because the focus can stay with the field under
  // the list while the keys belong to the list.
  if (QWidget* popup = QApplication::activePopupWidget()) return popup;
  QWidget* focus = QApplication::focusWidget();
  // With no focus at all the main window takes the keys, so Type and Press have a widget to send
  // to.
  return focus != nullptr ? focus : NativeWindow(*Form1);
}

// One key press as Qt wants it. Text stays empty except for the space bar, and Press chooses its
// way of sending by that.
struct TKeys {
  Qt::Key Key = Qt::Key_unknown;
  Qt::KeyboardModifiers Modifiers;
  QString Text;
};

// Translates the toolkit-neutral key to Qt's code. The two Enter keys stay apart, since Qt calls
// the main one Key_Return and the keypad's Key_Enter.
Qt::Key QtKey(const TChord& chord) {
  switch (chord.Key) {
    case TKey::Enter:
      return Qt::Key_Return;
    case TKey::KeypadEnter:
      return Qt::Key_Enter;
    case TKey::Space:
      return Qt::Key_Space;
    case TKey::Tab:
      // Qt reports Shift+Tab as a key of its own, Key_Backtab; ReadKeys still adds the Shift
      // modifier to it.
      return chord.Shift ? Qt::Key_Backtab : Qt::Key_Tab;
    case TKey::Backspace:
      return Qt::Key_Backspace;
    case TKey::Delete:
      return Qt::Key_Delete;
    case TKey::Insert:
      return Qt::Key_Insert;
    case TKey::Escape:
      return Qt::Key_Escape;
    case TKey::Left:
      return Qt::Key_Left;
    case TKey::Right:
      return Qt::Key_Right;
    case TKey::Up:
      return Qt::Key_Up;
    case TKey::Down:
      return Qt::Key_Down;
    case TKey::Home:
      return Qt::Key_Home;
    case TKey::End:
      return Qt::Key_End;
    case TKey::PageUp:
      return Qt::Key_PageUp;
    case TKey::PageDown:
      return Qt::Key_PageDown;
    case TKey::F1:
      return Qt::Key_F1;
    case TKey::F4:
      return Qt::Key_F4;
    case TKey::F5:
      return Qt::Key_F5;
    case TKey::F6:
      return Qt::Key_F6;
    case TKey::Letter:
      // Qt's codes for Latin letters are those of the capitals: 'Z' is 90 and so is Qt::Key_Z. The
      // cast therefore needs an upper-case letter in the chord.
      return static_cast<Qt::Key>(chord.Letter);
  }
  return Qt::Key_unknown;
}

// ReadChord does the parsing; here the chord only becomes Qt's key, modifiers and text. "Shift"
// with Tab, for one, gives Key_Backtab with ShiftModifier.
TKeys ReadKeys(std::string_view keys) {
  const TChord chord = ReadChord(keys);
  TKeys read;
  read.Key = QtKey(chord);
  if (chord.Shift) read.Modifiers |= Qt::ShiftModifier;
  if (chord.Ctrl) read.Modifiers |= Qt::ControlModifier;
  if (chord.Alt) read.Modifiers |= Qt::AltModifier;
  // Qt marks keys of the number pad with this modifier, apart from the key code.
  if (chord.Key == TKey::KeypadEnter) read.Modifiers |= Qt::KeypadModifier;
  // A text field inserts the text of a key event, not its key code, so the blank is given
  // outright.
  if (chord.Key == TKey::Space) read.Text = " ";
  return read;
}

// Most methods find a control by its name, take the Qt widget behind it through Native, and then
// either send it events or read what it shows. Reset has to come first, since it starts the window
// the others work on. Reading from the widget rather than from the control is the point: it tells
// what the user would see.
class TQtHands final : public TInProcessHands {
 public:
  void Reset() override {
    if (!window_.Started()) {
      // A failed ASSERT_TRUE leaves only this function, so the clicks below are never sent to a
      // window that did not start.
      ASSERT_TRUE(window_.Start());
    }
    StopCounting();
    StopAnswering();
    Click("TabSheet1");
    Click("Button3");
    Click("Button4");
    for (TEdit* edit : {Form1->Edit1, Form1->Edit2}) Native(*edit)->clear();
    for (TComboBox* box :
         {Form1->ComboBox1, Form1->ComboBox2, Form1->ComboBox3, Form1->ComboBox4}) {
      box->SetItemIndex(0);
    }
    for (TMemo* memo : {Form1->Memo3, Form1->Memo4}) Native(*memo)->clear();
    // Last, so that boxes raised by the clicks and changes above are dropped along with the older
    // ones.
    window_.TakeBoxes();
  }

  void Type(std::string_view control, std::string_view text) override {
    // The target is settled once, before the first key. If a key moves the focus, the rest of the
    // text still goes to the first widget.
    QWidget* target = control.empty() ? FocusedWidget() : Focused(ControlNamed(control));
    for (const char16_t unit : Units(text)) {
      if (unit == u'\n') {
        QTest::keyClick(target, Qt::Key_Return);
      } else {
        const QChar c(unit);
        // The key code comes from the capital and the text keeps the case: 'a' is sent as code 65,
        // Qt::Key_A, with the text "a". No Shift is sent for capitals, so the text alone decides
        // what is typed.
        QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(c.toUpper().unicode()),
                            QString(c), Qt::NoModifier);
      }
    }
  }

  void Erase(std::string_view control) override {
    QWidget* target = Focused(ControlNamed(control));
    // Select all, then delete, both as keys, so the field goes through the same handling as under
    // a user's hands. On an empty field this changes nothing.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
  }

  // Puts the whole text in at once, without focus or key events. A line edit then emits
  // textChanged but not textEdited, which Qt keeps for the user's own edits; use Type where the
  // keys themselves matter.
  void Fill(std::string_view control, std::string_view text) override {
    TControl* found = ControlNamed(control);
    const QString filled = FromUnits(Units(text));
    if (auto* memo = dynamic_cast<TMemo*>(found)) {
      Native(*memo)->setPlainText(filled);
    } else {
      auto* edit = qobject_cast<QLineEdit*>(TypingTarget(found));
      if (edit == nullptr) throw std::invalid_argument(std::string(control) + " takes no text");
      edit->setText(filled);
    }
  }

  void Focus(std::string_view control) override {
    TControl* found = ControlNamed(control);
    // Order matters: a widget on a hidden sheet cannot hold the focus yet, and a window that is
    // not active does not give it to its widgets.
    ShowSheetOf(Native(*found));
    Activate(Native(*found));
    // The reason given is Tab because widgets act on it: a line edit normally selects its whole
    // text when reached that way.
    Native(*found)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Focused(), control) << "the focus did not reach " << control;
  }

  void Press(std::string_view keys) override {
    const TKeys read = ReadKeys(keys);
    QWidget* target = FocusedWidget();
    // Keys without text go as plain key clicks; the space bar needs sendKeyEvent to carry its
    // character.
    if (read.Text.isEmpty()) {
      QTest::keyClick(target, read.Key, read.Modifiers);
    } else {
      QTest::sendKeyEvent(QTest::Click, target, read.Key, read.Text, read.Modifiers);
    }
  }

  void Click(std::string_view control) override {
    TControl* found = ControlNamed(control);
    if (auto* sheet = dynamic_cast<TTabSheet*>(found)) {
      // A sheet's own widget is the page, not the tab. The tab is drawn by the tab bar, so the
      // click goes to the middle of the rectangle the bar gives for that page.
      QTabWidget* pages = Native(*Form1->PageControl1);
      QTabBar* tabs = pages->tabBar();
      const int index = pages->indexOf(Native(*sheet));
      QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
    } else {
      QTest::mouseClick(Native(*found), Qt::LeftButton);
    }
  }

  void Pick(std::string_view selector, int index) override {
    TComboBox* box = SelectorNamed(selector);
    QComboBox* native = Native(*box);
    native->setCurrentIndex(index);
    // Setting the index from code emits currentIndexChanged but not activated, which Qt keeps for
    // a user's choice, so it is emitted by hand. It goes out even when the index was already
    // current, as Qt does when a user picks the same item again.
    emit native->activated(index);
  }

  void Choose(std::string_view item) override {
    auto* found = dynamic_cast<TMenuItem*>(Component(item));
    if (found == nullptr) throw std::invalid_argument(std::string(item) + " is no menu item");
    // Triggers the action directly; no menu is opened on the way.
    Native(*found)->trigger();
  }

  std::optional<int> CharacterLeft(std::string_view control, int line, int column) override {
    QPlainTextEdit* edit = Native(*dynamic_cast<TMemo*>(ControlNamed(control)));
    // A cursor of its own, so the caret and selection on the screen do not move. Lines count from
    // 0.
    QTextCursor cursor(edit->document()->findBlockByNumber(line));
    // The column counts UTF-16 units from the start of the line: if the line starts at position
    // 12, column 3 is position 15.
    cursor.setPosition(cursor.block().position() + column);
    // The result is measured in the viewport, so it shifts when the text is scrolled sideways.
    return edit->cursorRect(cursor).left();
  }

  bool ShowsWholeCaption(std::string_view control) override {
    auto* label = qobject_cast<QLabel*>(Native(*ControlNamed(control)));
    if (label == nullptr) throw std::invalid_argument(std::string(control) + " is no label");
    const QRect room = label->contentsRect();
    // Lays the caption out again, wrapped to the label's width in a room of nearly endless height.
    // Half the largest int leaves space to add the top without overflow. Too many lines show as
    // excess height, and a single word too long to wrap shows as excess width.
    const QRect needed = label->fontMetrics().boundingRect(
        QRect(room.left(), room.top(), room.width(), std::numeric_limits<int>::max() / 2),
        static_cast<int>(label->alignment()) | Qt::TextWordWrap, label->text());
    return needed.width() <= room.width() && needed.height() <= room.height();
  }

  std::string Text(std::string_view control) override {
    TComponent* component = Component(control);
    // A form is looked at first because its text is the window's title, which the form's own
    // widget does not show.
    if (auto* form = dynamic_cast<TForm*>(component)) {
      return FromQString(NativeWindow(*form)->windowTitle());
    }
    TControl* found = ControlNamed(control);
    if (auto* box = dynamic_cast<TComboBox*>(found)) {
      const std::string shown = FromQString(Native(*box)->currentText());
      // The toolkit's idea of the text must agree with the screen. A difference fails the test but
      // does not stop it, and the shown text is returned.
      EXPECT_EQ(box->Text(), shown) << control;
      return shown;
    }
    if (auto* memo = dynamic_cast<TMemo*>(found)) return FromQString(Native(*memo)->toPlainText());
    if (auto* edit = dynamic_cast<TEdit*>(found)) return FromQString(Native(*edit)->text());
    // Labels and buttons are told by their Qt class, so every control built on a QLabel or
    // QPushButton is covered.
    if (auto* label = qobject_cast<QLabel*>(Native(*found))) return FromQString(label->text());
    if (auto* button = qobject_cast<QPushButton*>(Native(*found))) {
      return FromQString(button->text());
    }
    if (auto* sheet = dynamic_cast<TTabSheet*>(found)) {
      QTabWidget* pages = Native(*Form1->PageControl1);
      return FromQString(pages->tabText(pages->indexOf(Native(*sheet))));
    }
    throw std::invalid_argument(std::string(control) + " shows no text");
  }

  TPlace Place(std::string_view control) override {
    TControl* found = ControlNamed(control);
    QWidget* widget = Native(*found);
    if (auto* form = dynamic_cast<TForm*>(found)) {
      // A form's position is that of its top-level window with the frame, while its size is that
      // of the inner widget without it. Other controls are placed relative to their parent widget.
      const QPoint frame = NativeWindow(*form)->pos();
      return {frame.x(), frame.y(), widget->width(), widget->height()};
    }
    const QRect place = widget->geometry();
    return {place.x(), place.y(), place.width(), place.height()};
  }

  TFontShown Font(std::string_view control) override {
    const QFont font = Native(*ControlNamed(control))->font();
    // Qt gives -1 as the pixel size of a font that was set in points.
    return {font.pixelSize(), font.bold()};
  }

  std::vector<std::string> Items(std::string_view selector) override {
    TComboBox* box = SelectorNamed(selector);
    std::vector<std::string> items;
    for (int i = 0; i < Native(*box)->count(); ++i) {
      items.push_back(FromQString(Native(*box)->itemText(i)));
    }
    return items;
  }

  bool Enabled(std::string_view control) override {
    // Qt also reports a control as disabled when a widget that contains it is.
    return Native(*ControlNamed(control))->isEnabled();
  }

  int Progress(std::string_view bar) override {
    auto* found = dynamic_cast<TProgressBar*>(ControlNamed(bar));
    if (found == nullptr) throw std::invalid_argument(std::string(bar) + " is no progress bar");
    return Native(*found)->value();
  }

  int TopLine(std::string_view memo) override {
    auto* found = dynamic_cast<TMemo*>(ControlNamed(memo));
    if (found == nullptr) throw std::invalid_argument(std::string(memo) + " is no text box");
    // The scroll bar of a QPlainTextEdit counts lines, not pixels, so its value is the number of
    // the first line shown, from 0. A wrapped line counts once for each row it takes.
    return Native(*found)->verticalScrollBar()->value();
  }

  // Gives the start and the position after the end: "bc" selected in "abcd" is {1, 3}. Without a
  // selection both are the caret's position.
  std::pair<int, int> Selection(std::string_view control) override {
    if (auto* memo = dynamic_cast<TMemo*>(ControlNamed(control))) {
      const QTextCursor cursor = Native(*memo)->textCursor();
      return {cursor.selectionStart(), cursor.selectionEnd()};
    }
    auto* edit = qobject_cast<QLineEdit*>(TypingTarget(ControlNamed(control)));
    if (edit == nullptr) throw std::invalid_argument(std::string(control) + " is no field");
    // A line edit answers -1 for the start when nothing is selected, so this case is taken apart;
    // QTextCursor above needs no such care.
    if (!edit->hasSelectedText()) return {edit->cursorPosition(), edit->cursorPosition()};
    return {edit->selectionStart(), edit->selectionEnd()};
  }

  std::string Focused() override {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return {};
    std::string name;
    for (const TControlDescription& entry : Form1Description.Controls) {
      // A sheet is an ancestor of everything on it and would match as well.
      if (entry.Kind == TControlKind::TabSheet) continue;
      QWidget* widget = Native(*ControlNamed(entry.Name));
      // The deepest control that holds the focus: a selector for its field.
      if (widget == focus || widget->isAncestorOf(focus)) name = entry.Name;
    }
    // A control of another window goes by its own name.
    if (name.empty()) name = focus->objectName().toStdString();
    // The loop runs to its end, so of several matches the one listed last in Form1Description
    // wins.
    return name;
  }

  bool Visible(std::string_view control) override {
    // False also for a control on a sheet that is not in front, since Qt counts hidden ancestors.
    return Native(*ControlNamed(control))->isVisible();
  }

  std::optional<std::string> AccessibleName(std::string_view control) override {
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(Native(*ControlNamed(control)));
    // A widget without an accessible interface counts as having an empty name, not as having no
    // answer.
    if (accessible == nullptr) return std::string();
    return FromQString(accessible->text(QAccessible::Name));
  }

  std::vector<std::string> MenuBar() override {
    std::vector<std::string> shown;
    QMenuBar* bar = NativeWindow(*Form1)->findChild<QMenuBar*>();
    if (bar == nullptr) return shown;
    for (QAction* menu : bar->actions()) {
      shown.push_back(FromQString(menu->text()));
      for (QAction* item : menu->menu()->actions()) {
        // Items are indented by two blanks and followed by their shortcut: "&Open" on Ctrl+O gives
        // "  &Open Ctrl+O". PortableText keeps the shortcut's spelling the same on every platform.
        // A separator comes out as three blanks.
        shown.push_back(FromQString("  " + item->text() + " " +
                                    item->shortcut().toString(QKeySequence::PortableText)));
      }
    }
    return shown;
  }

  // Goes in pairs with EndCarelessUse and must not be nested: a second call would store
  // DropPlatformNotes as the handler to pass messages on to.
  void BeginCarelessUse() override {
    passedOn_ = qInstallMessageHandler(DropPlatformNotes);
    // The boxes of the program's refusals are caught by the seam; this
    // closes whatever else waits for a user.
    closer_ = std::make_unique<QTimer>();
    closer_->setInterval(5);
    QObject::connect(closer_.get(), &QTimer::timeout, [] {
      // The timer also fires inside the event loop of a modal dialog, so a test waiting in it gets
      // control back. Each tick closes one window, the topmost of a stack first.
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer_->start();
  }

  void EndCarelessUse() override {
    // The timer goes first, so nothing is closed any more once the old message handler is back.
    closer_.reset();
    qInstallMessageHandler(passedOn_);
  }

  void LetItRest(bool closeOpenLists) override {
    if (closeOpenLists) {
      // Closed before the events are processed, so that what the closing sets off is handled in
      // the same call.
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
    QCoreApplication::processEvents();
  }

  std::vector<std::string> ShownControls() override {
    std::vector<std::string> shown;
    for (const TControlDescription& entry : Form1Description.Controls) {
      if (entry.Kind == TControlKind::TabSheet) continue;
      if (Native(*ControlNamed(entry.Name))->isVisible()) shown.emplace_back(entry.Name);
    }
    return shown;
  }

  std::string ClickAt(std::string_view control, const TClickAt& click) override {
    QWidget* window = Native(*Form1);
    Activate(window);
    // The click is given relative to the control but sent to whatever lies under that point, as
    // with a real mouse. For a control at (100, 40) in the form, a click at (5, 5) becomes (105,
    // 45), then is turned into the coordinates of the deepest child found there.
    const QPoint point = Native(*ControlNamed(control))->mapTo(window, QPoint(click.X, click.Y));
    QWidget* target = window->childAt(point);
    // No child lies under the point when it falls on bare form or outside it.
    if (target == nullptr) target = window;
    const QPoint local = target->mapFrom(window, point);
    const Qt::MouseButton which =
        click.Button == TMouseButton::Left ? Qt::LeftButton : Qt::MiddleButton;
    const Qt::KeyboardModifiers held = click.Shift ? Qt::ShiftModifier : Qt::NoModifier;
    if (click.Double) {
      QTest::mouseDClick(target, which, held, local);
    } else {
      QTest::mouseClick(target, which, held, local);
    }
    // Names the widget that was really hit, which need not be the control asked for.
    return FromQString(target->metaObject()->className() + QString(" ") + target->objectName());
  }

  bool PickWithKeys(std::string_view selector, const std::vector<bool>& steps, bool take) override {
    QComboBox* box = Native(*SelectorNamed(selector));
    box->setFocus(Qt::MouseFocusReason);
    // Alt+Down is the user's key for opening a drop-down list. When no list opens there is nothing
    // to pick from, and the steps are not sent.
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    if (QApplication::activePopupWidget() == nullptr) return false;
    QAbstractItemView* view = box->view();
    for (const bool down : steps) QTest::keyClick(view, down ? Qt::Key_Down : Qt::Key_Up);
    // Return takes the item reached; Escape closes the list and leaves the selector as it was.
    // Both count as success.
    QTest::keyClick(view, take ? Qt::Key_Return : Qt::Key_Escape);
    return true;
  }

  void EmptyClipboard(bool anEntryOfNoFormat) override {
    if (anEntryOfNoFormat) {
      // An entry that exists but offers no format, unlike a cleared clipboard. The clipboard takes
      // ownership of the object.
      QApplication::clipboard()->setMimeData(new QMimeData);
    } else {
      QApplication::clipboard()->clear();
    }
  }

  std::string UseEditMenu(std::string_view field, bool emptyClipboardWhileOpen,
                          const std::function<int(int)>& choose) override {
    QWidget* widget = TypingTarget(ControlNamed(field));
    // Qt hands the standard menu to the caller to delete. It is never shown; its actions are
    // triggered directly, and it must live until the text of the chosen one is read.
    std::unique_ptr<QMenu> menu;
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
      menu.reset(edit->createStandardContextMenu());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
      menu.reset(memo->createStandardContextMenu());
    }
    if (menu == nullptr) throw std::invalid_argument(std::string(field) + " has no edit menu");
    QList<QAction*> actions;
    for (QAction* action : menu->actions()) {
      // Separators are left out, so choose gets the number of real entries and must return an
      // index from 0 to one less.
      if (!action->isSeparator()) actions << action;
    }
    // Emptied after the menu was built, so Paste keeps the state it got from the earlier contents,
    // as in a menu already open.
    if (emptyClipboardWhileOpen) QApplication::clipboard()->clear();
    QAction* action = actions[choose(static_cast<int>(actions.size()))];
    action->trigger();
    return FromQString(action->text());
  }

  std::string Path(std::string_view file) override { return std::string(file); }

  std::vector<TMessageBox> TakeBoxes() override { return window_.TakeBoxes(); }

  bool Picture(std::string_view window, std::string_view file) override {
    const QString path = QDir(TARVELA_PICTURE_DIR).filePath(ToQString(file));
    // Draws the window into an image, whose format follows from the file's suffix. False means the
    // file could not be written.
    return NativeWindow(*FormNamed(window))->grab().save(path);
  }

  // The user's own palette comes back as it was.
  void UseScheme(TScheme scheme) override {
    if (scheme == TScheme::Own) {
      // The exchange empties own_, so asking for the own scheme twice sets the palette once.
      if (own_) QApplication::setPalette(*std::exchange(own_, std::nullopt));
      QApplication::processEvents();
      return;
    }
    // Saved only on the first change; a second dark call would otherwise save the dark palette as
    // the user's.
    if (!own_) own_ = QApplication::palette();
    QPalette dark;
    const QColor ink(235, 235, 235);
    dark.setColor(QPalette::Window, QColor(40, 40, 44));
    dark.setColor(QPalette::Base, QColor(28, 28, 30));
    dark.setColor(QPalette::Button, QColor(50, 50, 54));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      dark.setColor(role, ink);
    QApplication::setPalette(dark);
    // Lets the widgets take in the new palette before a test reads their pixels.
    QApplication::processEvents();
  }

  TRgb PixelAt(std::string_view control, int x, int y) override {
    // The whole control is drawn anew for each pixel. The point is in pixels of that image, which
    // match the control's coordinates at a scale of 1.
    const QColor colour = Native(*ControlNamed(control))->grab().toImage().pixelColor(x, y);
    return {static_cast<unsigned char>(colour.red()), static_cast<unsigned char>(colour.green()),
            static_cast<unsigned char>(colour.blue())};
  }

 private:
  // Holds the user's palette only while another one is in use.
  std::optional<QPalette> own_;

  // Gives the control the focus; returns what then has it.
  static QWidget* Focused(TControl* control) {
    QWidget* widget = Native(*control);
    Activate(widget);
    widget->setFocus(Qt::OtherFocusReason);
    // A control may pass the focus to a widget inside it, and keys must go to the one that holds
    // it. The control's own widget stands in when nothing has the focus, so the result is not
    // null.
    return QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : widget;
  }

  // Brings the widget's window to the front, active, as a click on it
  // does: keys and shortcuts then go to it.
  static void Activate(QWidget* widget) {
    QWidget* window = widget->window();
    // Nothing to do or wait for when the window is already active, the usual case while typing.
    if (QApplication::activeWindow() == window) return;
    window->activateWindow();
    // The offscreen platform takes the request as it comes and may leave
    // the owner active; the window is made active as a click on it would.
    if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window) && QApplication::activeWindow() == window);
  }

  void Settle() override { QCoreApplication::processEvents(); }

  // Brings the sheet that holds the widget to the front.
  static void ShowSheetOf(QWidget* widget) {
    QTabWidget* pages = Native(*Form1->PageControl1);
    for (int i = 0; i < pages->count(); ++i) {
      // A widget that is on no sheet matches no page, and the front sheet stays.
      if (pages->widget(i)->isAncestorOf(widget)) pages->setCurrentIndex(i);
    }
  }

  // The offscreen platform notes each drop-down list it cannot raise or
  // give the keyboard to; said once per list, thousands of times in a
  // careless user's stream.
  static void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context,
                                const QString& text) {
    // Compared as whole texts, so every other message still reaches the earlier handler.
    if (text == QStringLiteral("This plugin does not support raise()") ||
        text == QStringLiteral("This plugin does not support grabbing the keyboard")) {
      return;
    }
    passedOn_(type, context, text);
  }

  // The environment below stops window_, which is private.
  friend class TStopAtTheEnd;
  // Static because Qt takes a plain function as message handler, with no object to go with it.
  static inline QtMessageHandler passedOn_ = nullptr;
  std::unique_ptr<QTimer> closer_;
  TWindowFixture window_;
};

TQtHands& QtHands() {
  // Built on first use, so it does not depend on the order in which static objects are set up.
  static TQtHands hands;
  return hands;
}

// The window and the application go once every test has run, while the
// test program still runs, not among the static objects at its exit.
class TStopAtTheEnd final : public testing::Environment {
 public:
  void TearDown() override { QtHands().window_.Stop(); }
};
// Registered before main runs the tests. GoogleTest owns the environment and deletes it.
const testing::Environment* const StopAtTheEnd =
    testing::AddGlobalTestEnvironment(new TStopAtTheEnd);

}  // namespace

THands& Hands() { return QtHands(); }

TRun RunCli(const std::vector<std::string>& arguments) {
  QStringList words;
  for (const std::string& word : arguments) words << ToQString(word);
  QProcess cli;
  // Started without a shell, so blanks and quotes in an argument reach the program as they are.
  cli.start(TARVELA_CLI, words);
  // Two minutes at most. On a timeout the empty result is returned and the QProcess destructor
  // kills the program.
  if (!cli.waitForFinished(120000)) return {};
  // After a crash the exit code means nothing, so the default result is returned.
  if (cli.exitStatus() != QProcess::NormalExit) return {};
  return {cli.exitCode(), cli.readAllStandardOutput().toStdString(),
          cli.readAllStandardError().toStdString()};
}

TRun RunShell(const std::string& command) {
  QProcess shell;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The program's folder goes first, so a command that names it without a path finds this build
  // before an installed one.
  environment.insert("PATH",
                     QFileInfo(TARVELA_CLI).absolutePath() + ":" + environment.value("PATH"));
  shell.setProcessEnvironment(environment);
  // Read as a line typed or pasted into the shell: a command longer than
  // the system takes as one argument (sh -c) is still one line to a shell.
  shell.start("sh", {});
  shell.write(command.data(), static_cast<qint64>(command.size()));
  shell.write("\n");
  // The end of input is what makes the shell quit after the line; without it the wait below would
  // run its full two minutes.
  shell.closeWriteChannel();
  if (!shell.waitForFinished(120000)) return {};
  return {shell.exitCode(), shell.readAllStandardOutput().toStdString(),
          shell.readAllStandardError().toStdString()};
}
