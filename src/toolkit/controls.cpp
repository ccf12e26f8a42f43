// What the controls do the same on every platform: a selector's list of
// items, which of them the field shows and which one typing completes to,
// a text box's lines held back until a handler ends, a button's click
// through the dispatch. The rest is the backend's (its controls.cpp; see
// backend.h).

#include "toolkit/controls.h"

#include <algorithm>

#include "toolkit/backend.h"
#include "toolkit/dispatch.h"

// --- TComboBox ------------------------------------------------------------

int TComboBox::ItemIndex() const {
  const auto found = std::find(items_.begin(), items_.end(), Text());
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

std::string TComboBox::TItems::Strings(int index) {
  if (index < 0 || index >= Count()) return {};
  return box_.items_[static_cast<std::size_t>(index)];
}

int TComboBox::TItems::Add(std::string_view text) {
  box_.items_.emplace_back(text);
  box_.AddShownItem(text);
  return Count() - 1;
}

void TComboBox::TItems::Clear() {
  box_.items_.clear();
  box_.ClearShownItems();
}

// --- Completion ----------------------------------------------------------

namespace {

// The text with its Latin (ASCII and Latin-1), Greek and Cyrillic capitals
// as small letters, for a match in either case; every other byte as it is.
std::string Folded(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 'A' && lead <= 'Z') {
      folded += static_cast<char>(lead + ('a' - 'A'));
      continue;
    }
    const bool pair = lead >= 0xC2 && lead <= 0xDF && i + 1 < text.size() &&
                      (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
    if (!pair) {
      folded += text[i];
      continue;
    }
    char32_t c = (lead & 0x1Fu) << 6 | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F)) {
      c += 0x20;
    } else if (c >= 0x400 && c <= 0x40F) {
      c += 0x50;
    }
    folded += static_cast<char>(0xC0 | (c >> 6));
    folded += static_cast<char>(0x80 | (c & 0x3F));
  }
  return folded;
}

}  // namespace

int CompletedItem(const TComboBox& box, std::string_view typed) {
  if (typed.empty()) return -1;
  const std::string start = Folded(typed);
  for (int i = 0; i < box.Items->Count(); ++i) {
    if (Folded(box.Items->Strings(i)).starts_with(start)) return i;
  }
  return -1;
}

// --- TMemo ----------------------------------------------------------------

namespace {

std::vector<TMemo*>& DirtyMemos() {
  static std::vector<TMemo*> memos;
  return memos;
}

}  // namespace

TMemo::~TMemo() { std::erase(DirtyMemos(), this); }

std::string TMemo::Text() {
  Flush();
  return ShownText();
}

void TMemo::MarkDirty() {
  if (dirty_) return;
  dirty_ = true;
  DirtyMemos().push_back(this);
  // For lines appended outside any handler; inside one, the dispatch has
  // flushed long before this runs and it finds nothing to do.
  FlushLater();
}

void TMemo::Flush() {
  if (!dirty_) return;
  dirty_ = false;
  std::erase(DirtyMemos(), this);
  if (pendingClear_) {
    ReplaceShown(pending_);
  } else {
    AppendShown(pending_);
  }
  pending_.clear();
  pendingCount_ = 0;
  pendingClear_ = false;
}

void TMemo::ShowStart() {
  Flush();
  CaretToStart();
}

void TMemo::FlushAll() {
  // Flush takes each box off the list.
  while (!DirtyMemos().empty()) DirtyMemos().back()->Flush();
}

int TMemo::TLines::Count() {
  memo_.Flush();
  return memo_.ShownLineCount();
}

std::string TMemo::TLines::Strings(int index) {
  memo_.Flush();
  if (index < 0 || index >= memo_.ShownLineCount()) return {};
  return memo_.ShownLine(index);
}

int TMemo::TLines::Add(std::string_view text) {
  const int shown = memo_.pendingClear_ ? 0 : memo_.ShownLineCount();
  memo_.pending_.append(text);
  memo_.pending_.push_back('\n');
  ++memo_.pendingCount_;
  memo_.MarkDirty();
  return shown + memo_.pendingCount_ - 1;
}

void TMemo::TLines::Clear() {
  memo_.pending_.clear();
  memo_.pendingCount_ = 0;
  memo_.pendingClear_ = true;
  memo_.MarkDirty();
}

// --- TButton --------------------------------------------------------------

void TButton::Click() {
  Dispatch([this] {
    if (OnClick) OnClick(this);
  });
}
