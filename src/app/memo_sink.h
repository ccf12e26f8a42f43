#pragma once

// Lets the battle write its lines straight into one of the window's text
// boxes.

#include "engine/battle.h"
#include "toolkit/controls.h"

class TMemoSink final : public tarvela::TLineSink {
 public:
  explicit TMemoSink(TMemo* memo) : memo_(memo) {}

  void Clear() override { memo_->Lines->Clear(); }
  void Append(std::string_view line) override { memo_->Lines->Add(line); }

 private:
  TMemo* memo_;
};
