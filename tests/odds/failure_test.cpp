// What a failed background run says in the odds window's box: the
// window's words for each way a run fails, never a library's English alone.

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "engine/odds.h"
#include "jobs/jobs.h"

TEST(RunFailure, EachWayARunFailsIsSaidInTheWindowsWords) {
  EXPECT_EQ(tarvela::FailureText(tarvela::TNoWorkerThreads("not a single worker thread")),
            "не удалось запустить ни одного потока для расчёта: система не даёт создать поток");
  EXPECT_EQ(tarvela::FailureText(std::bad_alloc()), "недостаточно памяти для расчёта");
  EXPECT_EQ(tarvela::FailureText(std::runtime_error("disk on fire")),
            "расчёт прерван ошибкой: disk on fire");
}
