#include "mersenne_twister.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tarvela {

namespace detail {
namespace {

constexpr std::uint32_t MatrixA = 0x9908b0dfu;
constexpr std::uint32_t UpperMask = 0x80000000u;
constexpr std::uint32_t LowerMask = 0x7fffffffu;

// The first round after seeding twists this many words at least at a
// time, and then as many again as it has done, so a long battle reaches
// the plain whole-round refills after a few steps.
constexpr int FirstBlock = 32;

#if defined(__GNUC__)
#define TARVELA_INLINE [[gnu::always_inline]] inline
using TWords4 = std::uint32_t __attribute__((vector_size(16)));
using TWords8 = std::uint32_t __attribute__((vector_size(32)));
#else
#define TARVELA_INLINE inline
#endif

// Turns twisted words into outputs (W a single word or a vector of them;
// taken by reference, as a 32-byte vector may not pass by value outside
// the AVX2 kernel).
template <class W>
TARVELA_INLINE void Temper(W& y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
}

// One step of the twist over the words of W (a single word or a vector of
// them) from position i, `far` being the position of the words xored in.
// The words from i + 1 on are read before the words at i are written.
template <class W>
TARVELA_INLINE void TwistStep(std::uint32_t* state, std::uint32_t* out, int i, int far) {
  W word, following, distant;
  std::memcpy(&word, state + i, sizeof(W));
  std::memcpy(&following, state + i + 1, sizeof(W));
  std::memcpy(&distant, state + far, sizeof(W));
  const W y = (word & UpperMask) | (following & LowerMask);
  const W next = distant ^ (y >> 1) ^ ((W{} - (y & 1u)) & MatrixA);
  std::memcpy(state + i, &next, sizeof(W));
  W output = next;
  Temper(output);
  std::memcpy(out + i, &output, sizeof(W));
}

// The twist of [first, last) with words of W, the ragged ends a word at a
// time. The round falls in three parts by where the xored word lies: 397
// on (not yet twisted this round), 227 back (already twisted), and the
// last word, which takes the round's new first word as its follower.
template <class W>
TARVELA_INLINE void TwistRange(std::uint32_t* state, std::uint32_t* out, int first, int last) {
  constexpr int Width = static_cast<int>(sizeof(W) / sizeof(std::uint32_t));
  constexpr int Back = MtWords - MtShift;  // 227
  int i = first;
  const int end1 = std::min(last, Back);
  for (; i + Width <= end1; i += Width) TwistStep<W>(state, out, i, i + MtShift);
  for (; i < end1; ++i) TwistStep<std::uint32_t>(state, out, i, i + MtShift);
  const int end2 = std::min(last, MtWords - 1);
  for (; i + Width <= end2; i += Width) TwistStep<W>(state, out, i, i - Back);
  for (; i < end2; ++i) TwistStep<std::uint32_t>(state, out, i, i - Back);
  if (i < last) {
    const std::uint32_t y = (state[i] & UpperMask) | (state[0] & LowerMask);
    std::uint32_t next = state[i - Back] ^ (y >> 1) ^ ((0u - (y & 1u)) & MatrixA);
    state[i] = next;
    Temper(next);
    out[i] = next;
  }
}

void TwistWordByWord(std::uint32_t* state, std::uint32_t* out, int first, int last) {
  TwistRange<std::uint32_t>(state, out, first, last);
}

#if defined(__GNUC__)
void TwistBaseline(std::uint32_t* state, std::uint32_t* out, int first, int last) {
  TwistRange<TWords4>(state, out, first, last);
}

// Not on Windows: there the compiler cannot align the stack to 32 bytes, and
// a 32-byte vector it keeps on the stack may be moved with an instruction
// that faults on the misaligned address.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
#define TARVELA_HAS_AVX2_KERNEL 1
[[gnu::target("avx2")]] void TwistAvx2(std::uint32_t* state, std::uint32_t* out, int first,
                                       int last) {
  TwistRange<TWords8>(state, out, first, last);
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}
#endif
#endif

}  // namespace

TTwistKernels TwistKernels() {
  TTwistKernels found;
  found.Kernels[found.Count++] = {"word by word", TwistWordByWord};
#if defined(__GNUC__)
  found.Kernels[found.Count++] = {"4 words", TwistBaseline};
#endif
#if defined(TARVELA_HAS_AVX2_KERNEL)
  if (HasAvx2()) found.Kernels[found.Count++] = {"8 words (AVX2)", TwistAvx2};
#endif
  return found;
}

}  // namespace detail

void TMersenneTwister::SeedWords(std::span<const std::uint32_t> words) {
  if (words.empty() || words.size() > static_cast<std::size_t>(detail::MtWords)) {
    throw std::invalid_argument("a seeding holds 1 to 624 words, not " +
                                std::to_string(words.size()));
  }
  std::copy(words.begin(), words.end(), state_.begin());
  Restart(static_cast<int>(words.size()));
}

void TMersenneTwister::Discard(std::uint64_t n) {
  while (n > static_cast<std::uint64_t>(Ready())) {
    n -= static_cast<std::uint64_t>(Ready());
    next_ = end_;
    Refill();
  }
  next_ += static_cast<int>(n);
}

void TMersenneTwister::Refill() {
  static const detail::TTwist twist = [] {
    const detail::TTwistKernels found = detail::TwistKernels();
    return found.Kernels[found.Count - 1].Twist;
  }();
  const int unread = end_ - next_;
  if (unread > MaxKept) return;
  // A new round overwrites the old outputs: their unread ones go in front.
  if (round_ == detail::MtWords) {
    std::copy_n(Outputs() + end_ - unread, unread, Outputs() - unread);
    round_ = 0;
    fresh_ = false;
  }
  const int first = round_;
  const int last = fresh_ ? std::min(detail::MtWords, first + std::max(detail::FirstBlock, first))
                          : detail::MtWords;
  // Outputs up to `last` read the seeding words up to last + 397.
  const int needed = std::min(detail::MtWords, last + detail::MtShift);
  for (int k = seeded_; k < needed; ++k) {
    state_[k] = detail::MtSeedWord(state_[k - 1], static_cast<std::uint32_t>(k));
  }
  seeded_ = std::max(seeded_, needed);
  twist(state_.data(), Outputs(), first, last);
  round_ = last;
  next_ = first - unread;
  end_ = last;
}

}  // namespace tarvela
