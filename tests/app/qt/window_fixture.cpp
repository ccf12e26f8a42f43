/*
 * Starts and ends the application around a message box hook that collects boxes in a vector until
 * they are taken.
 */
#include "window_fixture.h"

#include <QTest>
#include <utility>

#include "app/form1.h"
#include "toolkit/qt/native.h"

bool TWindowFixture::Start() {
  // The hook shares ownership of the vector, so it stays valid for as long as the hook does.
  SetMessageBoxSeam([boxes = boxes_](const TMessageBox& box) { boxes->push_back(box); });
  application_ = std::make_unique<TApplication>();
  Application->Initialize();
  Application->CreateForm(&Form1);
  QWidget* window = NativeWindow(*Form1);
  window->show();
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

void TWindowFixture::Stop() {
  // The application goes first, so boxes shown while it ends are still caught.
  application_.reset();
  SetMessageBoxSeam({});
}

std::vector<TMessageBox> TWindowFixture::TakeBoxes() { return std::exchange(*boxes_, {}); }
