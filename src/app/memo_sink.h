#pragma once

// Lets the battle write its lines straight into one of the window's text
// boxes, and keeps them as the battle wrote them: the box may hold the
// user's typing too, while copying or saving the battle takes its own text.

#include <string>
#include <vector>

#include "engine/battle.h"
#include "toolkit/controls.h"

class TMemoSink final : public tarvela::TLineSink {
 public:
  explicit TMemoSink(TMemo* memo) : memo_(memo) {}

  void Clear() override {
    memo_->Lines->Clear();
    Lines.clear();
  }
  void Append(std::string_view line) override {
    memo_->Lines->Add(line);
    Lines.emplace_back(line);
  }

  // The lines written since the last Clear.
  std::vector<std::string> Lines;

 private:
  TMemo* memo_;
};
