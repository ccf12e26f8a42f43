#pragma once

// The draws as the rules take them. A battle holds a TDrawCursor over its
// source for the length of a call. Over a source whose generator hands out
// its buffer (TRandom), the draws are read straight from that buffer with a
// pointer kept in a register, instead of one call and one bounds check in
// the generator per draw, and several draws are looked at before it is
// known which of them are taken. Over any other source (scripted draws in
// tests) every draw is one call of Raw(). Both take the same draws in the
// same order.

#include <cstdint>
#include <type_traits>
#include <utility>

namespace tarvela {

// A source whose generator hands out its buffer: Engine() with Ahead(),
// Ready(), Skip(n) and Reserve(n) as TMersenneTwister has them, each
// output there shifted right by one being a raw draw.
template <class TSource>
concept TLookAheadSource = requires(TSource& source) {
  source.Engine().Ahead();
  source.Engine().Ready();
  source.Engine().Skip(1);
  source.Engine().Reserve(1);
};

// One call of Raw() per draw.
template <class TSource>
class TDrawCursor {
 public:
  explicit TDrawCursor(TSource& source) : source_(source) {}

  // The next raw draw.
  std::uint32_t Next() noexcept(noexcept(std::declval<TSource&>().Raw())) {
    return static_cast<std::uint32_t>(source_.Raw());
  }

  // For each i, draws[i] is the next raw draw when take[i] is true and
  // unspecified when it is false; the draws taken are those of the trues,
  // in order. Each is a bool, so that both cursors take one draw for it
  // or none.
  template <int N>
  void Take(const bool (&take)[N], std::uint32_t (&draws)[N]) noexcept(noexcept(Next())) {
    for (int i = 0; i < N; ++i) draws[i] = take[i] ? Next() : 0;
  }

 private:
  TSource& source_;
};

template <TLookAheadSource TSource>
class TDrawCursor<TSource> {
 public:
  explicit TDrawCursor(TSource& source) : engine_(source.Engine()) { Load(); }
  ~TDrawCursor() { Store(); }
  TDrawCursor(const TDrawCursor&) = delete;  // two cursors would hand out the same draws
  TDrawCursor& operator=(const TDrawCursor&) = delete;

  // Drawing from the generator's buffer cannot fail, and says so, so that
  // the rules that draw need nothing to unwind.
  std::uint32_t Next() noexcept {
    if (next_ == end_) Reserve(1);
    return *next_++ >> 1;
  }

  // As above, without a branch on which are taken: the next N outputs are
  // read, and the cursor moves on by the number taken, one for each true.
  template <int N>
  void Take(const bool (&take)[N], std::uint32_t (&draws)[N]) noexcept {
    static_assert(N <= Engine::MaxKept + 1);
    if (end_ - next_ < N) Reserve(N);
    int at = 0;
    for (int i = 0; i < N; ++i) {
      draws[i] = next_[at] >> 1;
      at += static_cast<int>(take[i]);
    }
    next_ += at;
  }

 private:
  using Engine = std::remove_reference_t<decltype(std::declval<TSource&>().Engine())>;

  void Load() noexcept {
    next_ = engine_.Ahead();
    end_ = next_ + engine_.Ready();
  }
  void Store() noexcept { engine_.Skip(static_cast<int>(next_ - engine_.Ahead())); }
  void Reserve(int n) noexcept {
    Store();
    engine_.Reserve(n);
    Load();
  }

  Engine& engine_;
  const std::uint32_t* next_ = nullptr;
  const std::uint32_t* end_ = nullptr;
};

}  // namespace tarvela
