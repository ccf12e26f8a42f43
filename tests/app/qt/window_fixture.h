#pragma once

// The application and its window, started once per test program with every
// message box caught instead of shown: for Qt's own window tests
// (support.h) and for the hands that drive the shared window suite
// (hands.cpp).

#include <memory>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/message_box.h"

class TWindowFixture {
 public:
  // Starts the application, creates Form1 and shows it, active; false when
  // the window did not become active.
  [[nodiscard]] bool Start();
  bool Started() const { return application_ != nullptr; }
  // Ends the application, with its windows, and catches no more boxes.
  void Stop();

  // The boxes shown since the last call.
  std::vector<TMessageBox> TakeBoxes();

 private:
  std::unique_ptr<TApplication> application_;
  std::shared_ptr<std::vector<TMessageBox>> boxes_ = std::make_shared<std::vector<TMessageBox>>();
};
