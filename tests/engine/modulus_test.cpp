// The fast remainder against the % operator, for the draws and divisors the
// battle meets and for the extremes of 32 bits. The same tests are built a
// second time with TARVELA_MODULUS_PORTABLE, for compilers without 128-bit
// integers; WebAssembly builds take that path of their own accord.

#include "engine/modulus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tarvela {
namespace {

TEST(Modulus, BuiltWithTheProductAsked) {
#if defined(TARVELA_MODULUS_PORTABLE) || defined(__wasm__) || !defined(__SIZEOF_INT128__)
  EXPECT_FALSE(detail::WideMulHigh);
#else
  EXPECT_TRUE(detail::WideMulHigh);
#endif
}

TEST(Modulus, EqualsTheRemainder) {
  std::mt19937 engine(42);
  std::vector<std::uint32_t> draws{0u,          1u,          2u,          199u,
                                   200u,        201u,        2147483646u, 2147483647u,
                                   2147483648u, 4294967294u, 4294967295u};
  for (int i = 0; i < 2000; ++i) draws.push_back(engine());
  std::vector<std::uint32_t> divisors;
  for (std::uint32_t n = 1; n <= 1024; ++n) divisors.push_back(n);
  for (std::uint32_t n : {65535u, 65536u, 2147483647u, 2147483648u, 4294967291u, 4294967295u}) {
    divisors.push_back(n);
  }
  for (std::uint32_t n : divisors) {
    const TModulus modulus(n);
    for (std::uint32_t r : draws) ASSERT_EQ(modulus.Of(r), r % n) << r << " % " << n;
  }
}

TEST(Modulus, WorksInConstantExpressions) {
  static_assert(TModulus(7).Of(100) == 2);
  static_assert(TModulus(1).Of(4294967295u) == 0);
  static_assert(TModulus(0).Of(5) == 0);
}

}  // namespace
}  // namespace tarvela
