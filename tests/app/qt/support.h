#pragma once

// What the window's tests share: the application and its window started
// once per test program, every message box caught instead of shown
// (window_fixture.h), and the user's hands: typing, clicking, reading a
// text box. The hands work on the real Qt widgets behind the controls.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "app/form1.h"
#include "toolkit/qt/native.h"
#include "window_fixture.h"

// Back to the window as it opens, with both teams empty and the boxes
// caught so far dropped.
void ResetWindow(TWindowFixture& window);

// Brings the window to the front, active, as a click on it does: keys and
// shortcuts then go to it.
bool Activate(const TForm* form);

// Gives the control the focus and types the text into whatever then has it.
// (QTest::keyClicks passes each character through Latin-1, which loses
// Cyrillic; here each character is the text of its own key press.)
void TypeText(const TControl* control, const QString& text);
// Empties a field the way a user does: select everything, delete it.
void EraseField(const TControl* control);
void Click(const TControl* button);
// Brings a tab sheet to the front by clicking its tab.
void ShowSheet(TTabSheet* sheet);

// Fills a side's name field and selectors by typing and clicks "Добавить".
void AddAttacker(const QString& name, const QString& className, const QString& level);
void AddDefender(const QString& name, const QString& className, const QString& level);

QStringList LinesOf(TMemo* memo);

// A run of the command line: by itself (RunCli), or as the shell runs a
// command the window shows, with the command line's folder first on PATH
// (RunShell). Status -1 when it did not end within two minutes.
struct TRun {
  int Status = -1;
  QByteArray Out;
  QByteArray Err;
};
TRun RunCli(const QStringList& arguments);
TRun RunShell(const QString& command);
