#include "mersenne_twister.h"

#include <algorithm>
#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <cstring>
#include <stdexcept>
#include <string>

#include "force_inline.h"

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
using TWords4 = std::uint32_t __attribute__((vector_size(16)));
using TWords8 = std::uint32_t __attribute__((vector_size(32)));
#endif

// Turns twisted words into outputs (W a single word or a vector of them;
// taken by reference, as a 32-byte vector may not pass by value outside
// the AVX2 kernel).
template <class W>
TARVELA_FORCE_INLINE void Temper(W& y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
}

// One step of the twist over the words of W (a single word or a vector of
// them) from position i, `far` being the position of the words xored in.
// The words from i + 1 on are read before the words at i are written.
template <class W>
TARVELA_FORCE_INLINE void TwistStep(std::uint32_t* state, std::uint32_t* out, int i, int far) {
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
TARVELA_FORCE_INLINE void TwistRange(std::uint32_t* state, std::uint32_t* out, int first,
                                     int last) {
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

void TwistWordByWord(std::uint32_t* state, std::uint32_t* out, int first, int last) noexcept {
  TwistRange<std::uint32_t>(state, out, first, last);
}

#if defined(__GNUC__)
void TwistBaseline(std::uint32_t* state, std::uint32_t* out, int first, int last) noexcept {
  TwistRange<TWords4>(state, out, first, last);
}

// Not on Windows: there the compiler cannot align the stack to 32 bytes, and
// a 32-byte vector it keeps on the stack may be moved with an instruction
// that faults on the misaligned address.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
#define TARVELA_HAS_AVX2_KERNEL 1
[[gnu::target("avx2")]] void TwistAvx2(std::uint32_t* state, std::uint32_t* out, int first,
                                       int last) noexcept {
  TwistRange<TWords8>(state, out, first, last);
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}
#endif
#endif

// The seeding recurrence for the seeds of the lanes of W (a single word or
// a vector of them), from `first` on, a seed a lane.
template <class W>
TARVELA_FORCE_INLINE void SeedLanes(std::uint32_t first, int words, std::uint32_t* out) {
  constexpr int Width = static_cast<int>(sizeof(W) / sizeof(std::uint32_t));
  W word;
  for (int j = 0; j < Width; ++j) word[j] = first + static_cast<std::uint32_t>(j);
  for (int k = 0;;) {
    for (int j = 0; j < Width; ++j) out[j * words + k] = word[j];
    if (++k == words) break;
    word = 1812433253u * (word ^ (word >> 30)) + static_cast<std::uint32_t>(k);
  }
}

void SeedOneByOne(std::uint32_t first, int count, int words, std::uint32_t* out) {
  for (int i = 0; i < count; ++i) {
    std::uint32_t word = first + static_cast<std::uint32_t>(i);
    out[i * words] = word;
    for (int k = 1; k < words; ++k) {
      word = MtSeedWord(word, static_cast<std::uint32_t>(k));
      out[i * words + k] = word;
    }
  }
}

template <class W>
TARVELA_FORCE_INLINE void SeedRange(std::uint32_t first, int count, int words, std::uint32_t* out) {
  constexpr int Width = static_cast<int>(sizeof(W) / sizeof(std::uint32_t));
  int i = 0;
  for (; i + Width <= count; i += Width) {
    SeedLanes<W>(first + static_cast<std::uint32_t>(i), words, out + i * words);
  }
  SeedOneByOne(first + static_cast<std::uint32_t>(i), count - i, words, out + i * words);
}

#if defined(__GNUC__)
void SeedBaseline(std::uint32_t first, int count, int words, std::uint32_t* out) {
  SeedRange<TWords4>(first, count, words, out);
}
#endif
#if defined(TARVELA_HAS_AVX2_KERNEL)
// Chains seedings of 8 seeds each side by side, so that one's multiply
// runs while another's waits, and turns each block of 8 words of 8 seeds
// around in registers, so that every seed's words go out 8 at a time.
template <int Chains>
[[gnu::target("avx2")]] TARVELA_FORCE_INLINE void SeedBlockAvx2(std::uint32_t first, int words,
                                                                std::uint32_t* out) {
  __m256i word[Chains];
  for (int c = 0; c < Chains; ++c) {
    word[c] = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(first + 8u * c)),
                               _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  const __m256i multiplier = _mm256_set1_epi32(1812433253);
  for (int k0 = 0; k0 < words; k0 += 8) {
    __m256i rows[Chains][8];
    for (int i = 0; i < 8; ++i) {
      for (int c = 0; c < Chains; ++c) {
        if (k0 + i > 0) {
          const __m256i w = word[c];
          word[c] = _mm256_add_epi32(
              _mm256_mullo_epi32(multiplier, _mm256_xor_si256(w, _mm256_srli_epi32(w, 30))),
              _mm256_set1_epi32(k0 + i));
        }
        rows[c][i] = word[c];
      }
    }
    for (int c = 0; c < Chains; ++c) {
      const __m256i* row = rows[c];
      // row[i] holds word k0 + i of the 8 seeds; turn it into seed j's
      // words k0 to k0 + 7.
      const __m256i t0 = _mm256_unpacklo_epi32(row[0], row[1]);
      const __m256i t1 = _mm256_unpackhi_epi32(row[0], row[1]);
      const __m256i t2 = _mm256_unpacklo_epi32(row[2], row[3]);
      const __m256i t3 = _mm256_unpackhi_epi32(row[2], row[3]);
      const __m256i t4 = _mm256_unpacklo_epi32(row[4], row[5]);
      const __m256i t5 = _mm256_unpackhi_epi32(row[4], row[5]);
      const __m256i t6 = _mm256_unpacklo_epi32(row[6], row[7]);
      const __m256i t7 = _mm256_unpackhi_epi32(row[6], row[7]);
      const __m256i u0 = _mm256_unpacklo_epi64(t0, t2);
      const __m256i u1 = _mm256_unpackhi_epi64(t0, t2);
      const __m256i u2 = _mm256_unpacklo_epi64(t1, t3);
      const __m256i u3 = _mm256_unpackhi_epi64(t1, t3);
      const __m256i u4 = _mm256_unpacklo_epi64(t4, t6);
      const __m256i u5 = _mm256_unpackhi_epi64(t4, t6);
      const __m256i u6 = _mm256_unpacklo_epi64(t5, t7);
      const __m256i u7 = _mm256_unpackhi_epi64(t5, t7);
      const __m256i seed[8] = {
          _mm256_permute2x128_si256(u0, u4, 0x20), _mm256_permute2x128_si256(u1, u5, 0x20),
          _mm256_permute2x128_si256(u2, u6, 0x20), _mm256_permute2x128_si256(u3, u7, 0x20),
          _mm256_permute2x128_si256(u0, u4, 0x31), _mm256_permute2x128_si256(u1, u5, 0x31),
          _mm256_permute2x128_si256(u2, u6, 0x31), _mm256_permute2x128_si256(u3, u7, 0x31)};
      const int n = std::min(8, words - k0);
      for (int j = 0; j < 8; ++j) {
        std::uint32_t* to = out + (8 * c + j) * words + k0;
        if (n == 8) {
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), seed[j]);
        } else {
          alignas(32) std::uint32_t last[8];
          _mm256_store_si256(reinterpret_cast<__m256i*>(last), seed[j]);
          std::copy_n(last, n, to);
        }
      }
    }
  }
}

[[gnu::target("avx2")]] void SeedAvx2(std::uint32_t first, int count, int words,
                                      std::uint32_t* out) {
  constexpr int Chains = 2;
  int i = 0;
  for (; i + 8 * Chains <= count; i += 8 * Chains) {
    SeedBlockAvx2<Chains>(first + static_cast<std::uint32_t>(i), words, out + i * words);
  }
  for (; i + 8 <= count; i += 8) {
    SeedBlockAvx2<1>(first + static_cast<std::uint32_t>(i), words, out + i * words);
  }
  SeedOneByOne(first + static_cast<std::uint32_t>(i), count - i, words, out + i * words);
}
#endif

}  // namespace

TSeedingKernels SeedingKernels() {
  TSeedingKernels found;
  found.Add("one by one", SeedOneByOne);
#if defined(__GNUC__)
  found.Add("4 seeds", SeedBaseline);
#endif
#if defined(TARVELA_HAS_AVX2_KERNEL)
  if (HasAvx2()) found.Add("8 seeds (AVX2)", SeedAvx2);
#endif
  return found;
}

TTwistKernels TwistKernels() {
  TTwistKernels found;
  found.Add("word by word", TwistWordByWord);
#if defined(__GNUC__)
  found.Add("4 words", TwistBaseline);
#endif
#if defined(TARVELA_HAS_AVX2_KERNEL)
  if (HasAvx2()) found.Add("8 words (AVX2)", TwistAvx2);
#endif
  return found;
}

}  // namespace detail

void SeedingWords(std::uint32_t first, int count, int words, std::span<std::uint32_t> out) {
  static const detail::TSeeding seed = detail::SeedingKernels().Best();
  if (words < 1 || words > detail::MtWords) {
    throw std::invalid_argument("a seeding holds 1 to 624 words, not " + std::to_string(words));
  }
  if (count < 0 || out.size() / static_cast<std::size_t>(words) < static_cast<std::size_t>(count)) {
    throw std::invalid_argument("room for " + std::to_string(out.size()) + " words, not for " +
                                std::to_string(count) + " seedings of " + std::to_string(words));
  }
  seed(first, count, words, out.data());
}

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

void TMersenneTwister::Refill() noexcept {
  static const detail::TTwist twist = detail::TwistKernels().Best();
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
