// The program's MT19937 against std::mt19937, the oracle: the same outputs
// for many seeds over long runs, for every run length after a reseed, after
// skips and seedings from words made elsewhere, and from every twist kernel
// the processor can run, whole rounds or in parts.

#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/mersenne_twister.h"

namespace tarvela {
namespace {

using detail::MtWords;

// Seeds that reach the corners of the seeding arithmetic, and a spread of
// others from a fixed LCG.
std::vector<std::uint32_t> Seeds() {
  std::vector<std::uint32_t> seeds{0u, 1u, 5489u, 0x7fffffffu, 0x80000000u, 0xffffffffu};
  std::uint32_t x = 12345u;
  for (int i = 0; i < 200; ++i) seeds.push_back(x = x * 1664525u + 1013904223u);
  return seeds;
}

TEST(MersenneTwister, MatchesStdMt19937ForManySeedsOverLongRuns) {
  TMersenneTwister engine;
  for (std::uint32_t seed : Seeds()) {
    engine.Seed(seed);
    std::mt19937 oracle(seed);
    for (int i = 0; i < 8 * MtWords + 5; ++i) {
      ASSERT_EQ(engine(), oracle()) << "seed " << seed << ", output " << i;
    }
  }
}

// A reseed after every run length from none to past two refills starts
// the new sequence from its beginning, whatever the lazy first round had
// or had not prepared.
TEST(MersenneTwister, ReseedAfterEveryRunLength) {
  TMersenneTwister engine(99u);
  for (int length = 0; length <= 2 * MtWords + 40; ++length) {
    const std::uint32_t first = static_cast<std::uint32_t>(length) * 2654435761u;
    engine.Seed(first);
    std::mt19937 oracle(first);
    for (int i = 0; i < length; ++i) ASSERT_EQ(engine(), oracle()) << "length " << length;
    const std::uint32_t second = first ^ 0x5bd1e995u;
    engine.Seed(second);
    std::mt19937 again(second);
    for (int i = 0; i < MtWords + 3; ++i) {
      ASSERT_EQ(engine(), again()) << "after length " << length << ", output " << i;
    }
  }
}

// The run lengths that matter to the buffer: none, one, the edges of the
// first round's lazy blocks, the edges of a round, and past two rounds.
std::vector<std::uint64_t> Lengths() {
  std::vector<std::uint64_t> lengths;
  for (std::uint64_t n :
       {0,   1,   2,   31,  32,  33,  63,  64,  65,  127, 128,  129,  226,  227,  228,  255,   256,
        257, 396, 397, 398, 511, 512, 513, 623, 624, 625, 1247, 1248, 1249, 1500, 5000, 100000}) {
    lengths.push_back(n);
  }
  return lengths;
}

TEST(MersenneTwister, DiscardSkipsAsManyOutputs) {
  TMersenneTwister engine;
  for (std::uint64_t drawn : {0, 1, 100, 624, 700}) {
    for (std::uint64_t skipped : Lengths()) {
      SCOPED_TRACE(testing::Message() << drawn << " drawn, " << skipped << " skipped");
      engine.Seed(static_cast<std::uint32_t>(drawn + skipped));
      std::mt19937 oracle(static_cast<std::uint32_t>(drawn + skipped));
      for (std::uint64_t i = 0; i < drawn; ++i) engine();
      oracle.discard(drawn);
      engine.Discard(skipped);
      oracle.discard(skipped);
      for (int i = 0; i < MtWords + 3; ++i) ASSERT_EQ(engine(), oracle()) << "output " << i;
    }
  }
}

// The look-ahead hands out the same outputs as single draws, however many
// are taken from the buffer at once.
TEST(MersenneTwister, LookAheadReadsTheNextOutputs) {
  TMersenneTwister engine(2024u);
  std::mt19937 oracle(2024u);
  for (int step = 0; step < 3000; ++step) {
    if (engine.Ready() == 0) engine.Refill();
    ASSERT_GE(engine.Ready(), 1);
    const int take = std::min(engine.Ready(), step % 7);
    for (int i = 0; i < take; ++i) ASSERT_EQ(engine.Ahead()[i], oracle()) << "step " << step;
    engine.Skip(take);
    ASSERT_EQ(engine(), oracle()) << "step " << step;
  }
}

// Reserving n outputs keeps the unread ones across a refill, in the lazy
// first round and in whole rounds, whatever number is left unread when a
// round runs out.
TEST(MersenneTwister, ReserveKeepsTheUnreadOutputs) {
  for (int reserve = 1; reserve <= TMersenneTwister::MaxKept + 1; ++reserve) {
    for (std::uint32_t seed : {3u, 4000000000u}) {
      TMersenneTwister engine(seed);
      std::mt19937 oracle(seed);
      for (int step = 0; step < 3 * MtWords; ++step) {
        engine.Reserve(reserve);
        ASSERT_GE(engine.Ready(), reserve);
        std::vector<std::uint32_t> ahead(engine.Ahead(), engine.Ahead() + reserve);
        const int take = (step * 7 + seed) % (reserve + 1);
        for (int i = 0; i < take; ++i) {
          ASSERT_EQ(ahead[i], oracle()) << "reserve " << reserve << ", step " << step;
        }
        engine.Skip(take);
      }
    }
  }
}

// Seeding from words made elsewhere, any number of them, starts the same
// sequence as the seed alone.
TEST(MersenneTwister, SeedWordsStartsTheSeedsSequence) {
  for (std::uint32_t seed : {0u, 77u, 0xffffffffu}) {
    std::vector<std::uint32_t> words{seed};
    for (int k = 1; k < MtWords; ++k) {
      words.push_back(detail::MtSeedWord(words.back(), static_cast<std::uint32_t>(k)));
    }
    for (int count : {1, 2, 100, 396, 397, 398, 429, 500, MtWords - 1, MtWords}) {
      TMersenneTwister engine(seed + 1);
      engine();
      engine.SeedWords(std::span<const std::uint32_t>(words).first(count));
      std::mt19937 oracle(seed);
      for (int i = 0; i < 3 * MtWords; ++i) {
        ASSERT_EQ(engine(), oracle()) << "seed " << seed << ", " << count << " words, output " << i;
      }
    }
  }
  TMersenneTwister engine;
  EXPECT_THROW(engine.SeedWords({}), std::invalid_argument);
  const std::vector<std::uint32_t> tooMany(MtWords + 1, 1u);
  EXPECT_THROW(engine.SeedWords(tooMany), std::invalid_argument);
}

// The battle's draws: std::mt19937's outputs shifted right by one.
TEST(MersenneTwister, RawDrawsAreTheOutputsHalved) {
  TRandom random(31337u);
  std::mt19937 oracle(31337u);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(random.Raw(), static_cast<std::int32_t>(oracle() >> 1));
  random.Seed(5u);
  oracle.seed(5u);
  random.Discard(1000);
  oracle.discard(1000);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(random.Raw(), static_cast<std::int32_t>(oracle() >> 1));
}

// Each kernel on fully seeded state, a whole round at a time and in parts
// split where the twist changes its source words and at ragged places in
// between.
TEST(MersenneTwister, EveryKernelTwistsAsTheOracle) {
  const detail::TTwistKernels found = detail::TwistKernels();
  ASSERT_GE(found.Count, 1);
  const std::vector<std::vector<int>> splits{
      {0, MtWords},
      {0, 1, 5, 32, 226, 227, 228, 235, 400, 622, 623, MtWords},
      {0, 3, 11, 19, 64, 219, 230, 300, 615, 624}};
  for (int k = 0; k < found.Count; ++k) {
    for (const std::vector<int>& split : splits) {
      for (std::uint32_t seed : {5489u, 1u, 0xdeadbeefu}) {
        SCOPED_TRACE(found.Kernels[k].Name);
        std::uint32_t state[MtWords];
        std::uint32_t out[MtWords];
        state[0] = seed;
        for (int i = 1; i < MtWords; ++i) {
          state[i] = detail::MtSeedWord(state[i - 1], static_cast<std::uint32_t>(i));
        }
        std::mt19937 oracle(seed);
        for (int round = 0; round < 3; ++round) {
          for (std::size_t p = 0; p + 1 < split.size(); ++p) {
            found.Kernels[k].Run(state, out, split[p], split[p + 1]);
          }
          for (int i = 0; i < MtWords; ++i) {
            ASSERT_EQ(out[i], oracle())
                << "seed " << seed << ", round " << round << ", output " << i;
          }
        }
      }
    }
  }
}

// Each seeding kernel gives every seed's words, whatever the number of
// seeds (full vectors and a ragged rest) and across the wrap of the seeds
// past 2^32 - 1; and generators seeded with them play std::mt19937's
// sequence.
TEST(MersenneTwister, EverySeedingKernelSeedsAsTheRecurrence) {
  const detail::TSeedingKernels found = detail::SeedingKernels();
  ASSERT_GE(found.Count, 1);
  for (int k = 0; k < found.Count; ++k) {
    SCOPED_TRACE(found.Kernels[k].Name);
    for (std::uint32_t first : {0u, 1000u, 0xfffffff9u}) {
      for (int count : {0, 1, 3, 4, 7, 8, 9, 17}) {
        for (int words : {1, 2, 429, MtWords}) {
          std::vector<std::uint32_t> out(static_cast<std::size_t>(count * words) + 1, 7u);
          found.Kernels[k].Run(first, count, words, out.data());
          for (int i = 0; i < count; ++i) {
            std::uint32_t word = first + static_cast<std::uint32_t>(i);
            for (int w = 0; w < words; ++w) {
              if (w > 0) word = detail::MtSeedWord(word, static_cast<std::uint32_t>(w));
              ASSERT_EQ(out[i * words + w], word)
                  << "first " << first << ", seed " << i << " of " << count << ", word " << w;
            }
          }
          ASSERT_EQ(out.back(), 7u) << "wrote past the seedings";
        }
      }
    }
  }

  std::vector<std::uint32_t> out(10 * 429);
  SeedingWords(0xfffffffcu, 10, 429, out);
  TMersenneTwister engine;
  for (int i = 0; i < 10; ++i) {
    const std::uint32_t seed = 0xfffffffcu + static_cast<std::uint32_t>(i);
    engine.SeedWords(std::span<const std::uint32_t>(out).subspan(i * 429, 429));
    std::mt19937 oracle(seed);
    for (int j = 0; j < 2 * MtWords; ++j) ASSERT_EQ(engine(), oracle()) << "seed " << seed;
  }
  EXPECT_THROW(SeedingWords(0, 2, 0, out), std::invalid_argument);
  EXPECT_THROW(SeedingWords(0, 2, MtWords + 1, out), std::invalid_argument);
  EXPECT_THROW(SeedingWords(0, 11, 429, out), std::invalid_argument);
}

}  // namespace
}  // namespace tarvela
