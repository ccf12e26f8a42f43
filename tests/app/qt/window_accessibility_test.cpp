// The window as a screen reader meets it, through Qt's accessibility
// interface (what the AT-SPI bridge hands to a reader such as Orca): every
// control a user can reach has the name a person would give it, no two
// alike, and each label is tied to the field it stands over.

#include <QAbstractItemView>
#include <QAccessible>
#include <QTabBar>
#include <QTest>

#include "app/odds_form.h"
#include "app/replay_form.h"
#include "app/seal_form.h"
#include "support.h"

namespace {

QAccessibleInterface* Accessible(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget);
}

QAccessibleInterface* Accessible(const TControl* control) { return Accessible(Native(*control)); }

QString Name(QAccessibleInterface* control) { return control->text(QAccessible::Name); }

// A selector's edit field or drop-down list.
bool PartOfASelector(const QWidget* widget) {
  for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
    if (qobject_cast<const QComboBox*>(up) != nullptr) return true;
  }
  return false;
}

bool Related(QAccessibleInterface* from, QAccessibleInterface* to, QAccessible::Relation how) {
  for (const auto& [other, relation] : from->relations(how)) {
    if (other == to && (relation & how)) return true;
  }
  return false;
}

// Every control of the window that Tab reaches has a name, and no two the
// same; returns how many there are. A failure names the controls.
int NamedApart(QWidget* window) {
  QMap<QString, QString> seen;  // name -> the control that has it
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!(widget->focusPolicy() & Qt::TabFocus)) continue;
    if (PartOfASelector(widget)) continue;  // named with it
    // A page control gives the focus to its tabs, each named by its
    // caption.
    if (widget->focusProxy() != nullptr || qobject_cast<QTabBar*>(widget) != nullptr) continue;
    const QString name = Name(Accessible(widget));
    if (name.isEmpty()) {
      QTest::qFail(qPrintable(widget->objectName() + " has no name"), __FILE__, __LINE__);
      return -1;
    }
    if (seen.contains(name)) {
      QTest::qFail(qPrintable(widget->objectName() + " and " + seen.value(name) + ": " + name),
                   __FILE__, __LINE__);
      return -1;
    }
    seen.insert(name, widget->objectName());
  }
  return static_cast<int>(seen.size());
}

}  // namespace

class WindowAccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(window_.Start()); }

  // The names themselves are tested on every platform
  // (accessibility_test.cpp); here the role each control plays for Qt's
  // accessibility, and a selector's parts, named as the selector is.
  void everyControlHasItsRole_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    using enum QAccessible::Role;
    // clang-format off
    QTest::newRow("Edit1")     << "Edit1"     << EditableText;
    QTest::newRow("ComboBox1") << "ComboBox1" << ComboBox;
    QTest::newRow("ComboBox2") << "ComboBox2" << ComboBox;
    QTest::newRow("ComboBox4") << "ComboBox4" << ComboBox;
    QTest::newRow("ComboBox3") << "ComboBox3" << ComboBox;
    QTest::newRow("Edit2")     << "Edit2"     << EditableText;
    QTest::newRow("Memo1")     << "Memo1"     << EditableText;
    QTest::newRow("Memo2")     << "Memo2"     << EditableText;
    QTest::newRow("Button1")   << "Button1"   << Button;
    QTest::newRow("Button3")   << "Button3"   << Button;
    QTest::newRow("Button4")   << "Button4"   << Button;
    QTest::newRow("Button5")   << "Button5"   << Button;
    QTest::newRow("Memo3")     << "Memo3"     << EditableText;
    QTest::newRow("Button6")   << "Button6"   << Button;
    QTest::newRow("Memo4")     << "Memo4"     << EditableText;
    QTest::newRow("Label8")    << "Label8"    << StaticText;
    // clang-format on
  }

  void everyControlHasItsRole() {
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    auto* found = dynamic_cast<TControl*>(Form1->FindComponent(control.toStdString()));
    QVERIFY(found != nullptr);
    QAccessibleInterface* accessible = Accessible(found);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), role);
    const QString name = Name(accessible);
    QVERIFY(!name.isEmpty());
    // The field's text is the selector's value; its edit field and its
    // drop-down list are named as it is.
    if (auto* box = qobject_cast<QComboBox*>(Native(*found))) {
      QVERIFY(!box->currentText().isEmpty());
      QCOMPARE(accessible->text(QAccessible::Value), box->currentText());
      QCOMPARE(Name(Accessible(box->lineEdit())), name);
      QCOMPARE(Name(Accessible(box->view())), name);
    }
  }

  // Whatever Tab reaches, on every sheet, and the tabs themselves: named,
  // and no two named alike.
  void noTwoControlsAreNamedAlike() {
    QVERIFY(NamedApart(NativeWindow(*Form1)) >= 15);
    QAccessibleInterface* tabs = Accessible(Native(*Form1->PageControl1)->tabBar());
    QStringList captions;
    for (int i = 0; i < tabs->childCount(); ++i) captions << Name(tabs->child(i));
    QVERIFY2(captions.contains("Состав") && captions.contains("Битва") &&
                 captions.contains("Результаты"),
             qPrintable(captions.join(", ")));
  }

  // The same in the replay, odds and seal windows, where two buttons read
  // «Копировать» and a reader must still tell them apart.
  void noTwoControlsOfTheSecondaryWindowsAreNamedAlike() {
    Form1->ReplayClick(nullptr);
    QVERIFY(Form1->ReplayForm() != nullptr);
    QVERIFY(NamedApart(NativeWindow(*Form1->ReplayForm())) >= 6);
    Form1->ReplayForm()->Close();
    Form1->OddsClick(nullptr);
    QVERIFY(Form1->OddsForm() != nullptr);
    QVERIFY(NamedApart(NativeWindow(*Form1->OddsForm())) >= 8);
    Form1->OddsForm()->Close();
    // Two labels read «Печать:», each field is named for its step.
    Form1->SealClick(nullptr);
    QVERIFY(Form1->SealForm() != nullptr);
    QVERIFY(NamedApart(NativeWindow(*Form1->SealForm())) >= 15);
    Form1->SealForm()->Close();
  }

  // Each window is a window to a screen reader (a frame on the desktop's
  // accessibility bus), named by its caption.
  void everyWindowIsAFrame() {
    Form1->ReplayClick(nullptr);
    Form1->OddsClick(nullptr);
    for (TForm* form : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form1->ReplayForm()),
                        static_cast<TForm*>(Form1->OddsForm())}) {
      QVERIFY(form != nullptr);
      QAccessibleInterface* window = Accessible(NativeWindow(*form));
      QVERIFY(window != nullptr);
      QCOMPARE(window->role(), QAccessible::Window);
      QCOMPARE(Name(window), QString::fromStdString(form->Caption()));
    }
    Form1->ReplayForm()->Close();
    Form1->OddsForm()->Close();
  }

  void eachLabelIsTiedToItsField_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    // clang-format off
    QTest::newRow("ИМЯ, attackers")     << "Label1" << "Edit1";
    QTest::newRow("КЛАСС, attackers")   << "Label2" << "ComboBox1";
    QTest::newRow("УРОВЕНЬ, attackers") << "Label3" << "ComboBox2";
    QTest::newRow("КЛАСС, defenders")   << "Label4" << "ComboBox3";
    QTest::newRow("ИМЯ, defenders")     << "Label5" << "Edit2";
    QTest::newRow("УРОВЕНЬ, defenders") << "Label6" << "ComboBox4";
    // clang-format on
  }

  void eachLabelIsTiedToItsField() {
    QFETCH(QString, label);
    QFETCH(QString, field);
    auto* caption = dynamic_cast<TLabel*>(Form1->FindComponent(label.toStdString()));
    auto* control = dynamic_cast<TControl*>(Form1->FindComponent(field.toStdString()));
    QVERIFY(caption != nullptr && control != nullptr);
    QCOMPARE(Native(*caption)->buddy(), Native(*control));
    QVERIFY(Related(Accessible(caption), Accessible(control), QAccessible::Labelled));
    QVERIFY(Related(Accessible(control), Accessible(caption), QAccessible::Label));
  }

 private:
  TWindowFixture window_;
};

QTEST_MAIN(WindowAccessibilityTest)
#include "window_accessibility_test.moc"
