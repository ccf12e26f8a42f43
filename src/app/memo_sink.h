#pragma once

// Lets the battle write its lines straight into one of the window's text
// boxes. The box may hold the user's typing too; the session keeps the
// battle's own lines for copying and saving it.

#include <string_view>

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
