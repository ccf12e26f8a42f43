#pragma once

// MT19937, the 32-bit Mersenne Twister, producing exactly the sequence of
// std::mt19937 for a 32-bit seed, at the cost of the work the battle needs:
//
// - the state is 624 32-bit words (libstdc++ keeps them as 64-bit values);
// - the twist takes the low bit of a word as a mask, not a branch on it, so
//   random bits never cost a mispredicted jump;
// - a refill twists with vector instructions, chosen when the program
//   first draws for the processor it runs on (AVX2 where present, the
//   baseline x86-64 vectors otherwise), and tempers the new words into a
//   buffer of outputs as it goes;
// - after seeding, the first round is seeded and twisted lazily, a block at
//   a time: the first k outputs need only the first 397 + k + 1 seeding
//   words and k twisted ones, so a short battle never pays for all 624.

#include <array>
#include <cstdint>
#include <span>

namespace tarvela {

namespace detail {

inline constexpr int MtWords = 624;  // words of state, outputs of one round
inline constexpr int MtShift = 397;  // the twist's second word is this far on

// The seeding recurrence: word k of the state from word k - 1.
constexpr std::uint32_t MtSeedWord(std::uint32_t previous, std::uint32_t k) {
  return 1812433253u * (previous ^ (previous >> 30)) + k;
}

// Twists state words [first, last) of the current round in place and
// writes their tempered outputs to the same positions of `out`. Words
// before `first` are this round's, already twisted; every word from
// `first` on that the twist reads must be seeded. A twist never throws, and
// says so, so that a battle calls the refill with nothing to unwind.
using TTwist = void (*)(std::uint32_t* state, std::uint32_t* out, int first, int last) noexcept;

// The kernels of one kind that this processor can run, the plainest first
// and the one the generator uses last. Tests compare every one with
// std::mt19937.
template <class TFunction>
struct TKernels {
  struct TKernel {
    const char* Name = nullptr;
    TFunction Run = nullptr;
  };
  std::array<TKernel, 3> Kernels;
  int Count = 0;

  void Add(const char* name, TFunction run) { Kernels[Count++] = {name, run}; }
  TFunction Best() const { return Kernels[Count - 1].Run; }
};

using TTwistKernels = TKernels<TTwist>;
TTwistKernels TwistKernels();

// Writes the first `words` seeding words of seeds first to first + count - 1
// (mod 2^32), those of seed first + i from out + i * words on.
using TSeeding = void (*)(std::uint32_t first, int count, int words, std::uint32_t* out);

// The seeding kernels this processor can run, as for the twist.
using TSeedingKernels = TKernels<TSeeding>;
TSeedingKernels SeedingKernels();

}  // namespace detail

// The seeding of many generators whose seeds follow one another, done for
// several seeds at once across vector lanes: the first `words` (1 to 624)
// seeding words of seeds first, first + 1, ..., first + count - 1 (mod
// 2^32), those of seed first + i from out[i * words] on. Each run of them
// seeds a generator with SeedWords. std::invalid_argument for a `words` out
// of range or an `out` too small.
void SeedingWords(std::uint32_t first, int count, int words, std::span<std::uint32_t> out);

class TMersenneTwister {
 public:
  explicit TMersenneTwister(std::uint32_t seed = 5489u) { Seed(seed); }

  // Starts the sequence of `seed` again; the seeding itself is left to the
  // first draws.
  void Seed(std::uint32_t seed) {
    state_[0] = seed;
    Restart(1);
  }
  // The same as Seed(words[0]) when `words` holds the first words.size()
  // words the seeding recurrence makes from it (1 to 624 of them), as a
  // seeding of several generators at once provides.
  void SeedWords(std::span<const std::uint32_t> words);

  std::uint32_t operator()() {
    if (next_ == end_) Refill();
    return Outputs()[next_++];
  }

  // Skips the next n outputs, as n calls would.
  void Discard(std::uint64_t n);

  // The look-ahead: Ahead()[0] to Ahead()[Ready() - 1] are the next
  // outputs, in order. Skip(n), n at most Ready(), takes n of them as
  // drawn. Refill makes more ready, keeping those still unread in front of
  // them, when at most MaxKept are; Reserve(n) makes at least n, at most
  // MaxKept + 1, ready.
  static constexpr int MaxKept = 7;
  const std::uint32_t* Ahead() const noexcept { return Outputs() + next_; }
  int Ready() const noexcept { return end_ - next_; }
  void Skip(int n) noexcept { next_ += n; }
  void Reserve(int n) noexcept {
    if (Ready() < n) Refill();
  }
  void Refill() noexcept;

 private:
  void Restart(int seeded) {
    seeded_ = seeded;
    round_ = 0;
    fresh_ = true;
    next_ = 0;
    end_ = 0;
  }

  // Output k of the current round is Outputs()[k]; the MaxKept slots in
  // front of it hold the last round's unread outputs after a refill.
  std::uint32_t* Outputs() noexcept { return out_.data() + MaxKept; }
  const std::uint32_t* Outputs() const noexcept { return out_.data() + MaxKept; }

  std::array<std::uint32_t, detail::MtWords> state_;
  std::array<std::uint32_t, MaxKept + detail::MtWords> out_;
  int seeded_ = 0;     // state words seeded so far, all of them after the first round
  int round_ = 0;      // state words of the current round twisted so far
  bool fresh_ = true;  // the current round is the first since seeding
  int next_ = 0;       // the next output to hand out, from -MaxKept on
  int end_ = 0;        // one past the last output ready
};

}  // namespace tarvela
