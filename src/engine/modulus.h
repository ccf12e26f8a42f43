#pragma once

// The remainder of a draw by a divisor known ahead of the draw. One
// multiplication by a precomputed 64-bit reciprocal gives the fraction
// r / n, and the high half of that fraction times n is exactly r % n for
// every 32-bit r and n: no division, which would otherwise cost much of a
// draw's time in the repeated-draw loops.
//
// The high half of a 64 × 32-bit product comes from the compiler's 128-bit
// integers where the processor multiplies that wide in one instruction
// (GCC and Clang on 64-bit targets, mingw-w64's x86_64 included),
// otherwise from two 32-bit halves. WebAssembly is the second kind even
// though Clang gives it 128-bit integers: it has no wider multiply than
// 64 bits, and its 128-bit product is a call to a library routine, where
// the two halves are two plain 64-bit multiplies. Defining
// TARVELA_MODULUS_PORTABLE selects the halves everywhere, so that they are
// tested natively too.

#include <cstdint>

namespace tarvela {

namespace detail {

#if defined(__SIZEOF_INT128__) && !defined(__wasm__) && !defined(TARVELA_MODULUS_PORTABLE)
#define TARVELA_MODULUS_WIDE 1
inline constexpr bool WideMulHigh = true;
#else
inline constexpr bool WideMulHigh = false;
#endif

// The high 64 bits of the 96-bit product a × b.
constexpr std::uint64_t MulHigh(std::uint64_t a, std::uint32_t b) {
#if defined(TARVELA_MODULUS_WIDE)
  __extension__ using TWide = unsigned __int128;
  return static_cast<std::uint64_t>((static_cast<TWide>(a) * b) >> 64);
#else
  // a × b = high × b × 2^32 + low × b; the low part's own high half is the
  // only carry into the result, and the sum stays below 2^64.
  const std::uint64_t high = (a >> 32) * b;
  const std::uint64_t low = (a & 0xffffffffu) * b;
  return (high + (low >> 32)) >> 32;
#endif
}

}  // namespace detail

class TModulus {
 public:
  constexpr TModulus() = default;
  // n = 0 gives 0 for every r.
  explicit constexpr TModulus(std::uint32_t n)
      : reciprocal_(n == 0 ? 0 : ~std::uint64_t{0} / n + 1), n_(n) {}

  // r % n.
  constexpr std::uint32_t Of(std::uint32_t r) const {
    return static_cast<std::uint32_t>(detail::MulHigh(reciprocal_ * r, n_));
  }
  constexpr std::uint32_t Divisor() const { return n_; }

 private:
  std::uint64_t reciprocal_ = 0;
  std::uint32_t n_ = 0;
};

}  // namespace tarvela
