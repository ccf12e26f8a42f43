#pragma once

// Starting Qt for the window. A display that cannot be reached (none set, a
// dead one, a platform that does not exist) ends the program with one
// Russian line on standard error and exit status 1 instead of Qt's
// multi-line abort. Once Qt runs, its own texts (the text boxes' context
// menus, the buttons of its boxes) are Russian like the rest of the window,
// and the form's font family, which Linux does not have, is drawn in a
// chosen family of close widths that is installed with the program.

#include <QApplication>
#include <memory>
#include <string>

// Creates the QApplication on arguments that live as long as it does.
std::unique_ptr<QApplication> StartQApplication(int& argumentCount, char** arguments);

// Russian texts for Qt's own controls. Applies to whatever QApplication
// runs, the program's own or a test harness's, once.
void PrepareQApplication();

// The family the window draws in for a family the form names, tried right
// after it; the family itself when it has no substitute.
QString SubstituteFamily(const QString& family);

// The one line said when no display can be reached, naming what the
// environment gave.
std::string NoDisplayMessage();
