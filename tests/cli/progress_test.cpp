// The progress bar's line: it fits the terminal, whatever its width, holds
// no escape sequence, and never claims more than has been done.

#include <gtest/gtest.h>

#include <string>

#include "engine/text.h"
#include "progress_bar.h"

namespace tarvela::cli {
namespace {

TEST(ProgressLine, FitsTheTerminalAndNeverRoundsUp) {
  struct TCase {
    std::uint64_t Done;
    std::uint64_t Battles;
    double Seconds;
    int Columns;
    std::string Line;
  };
  const TCase cases[] = {
      {425, 1000, 1.0, 80, "[############..................] 42,5 %, 425 битв/с, осталось 0:01"},
      // Narrower terminals lose the speed, then the time, then the bar.
      {425, 1000, 1.0, 60, "[#########..............] 42,5 %, 425 битв/с, осталось 0:01"},
      {425, 1000, 1.0, 40, "[######.........] 42,5 %, осталось 0:01"},
      {425, 1000, 1.0, 30, "[########............] 42,5 %"},
      {425, 1000, 1.0, 12, "42,5 %"},
      {425, 1000, 1.0, 6, ""},
      // One battle short of the end: not 100 %, not a full bar, and the
      // few milliseconds left are not a second.
      {9999, 10000, 10.0, 80, "[#############################.] 99,9 %, 999 битв/с, осталось 0:00"},
      {1, 3, 1.0, 80, "[##########....................] 33,3 %, 1 битв/с, осталось 0:02"},
      // The share is right-aligned, so the bar keeps its width.
      {97, 1000, 1.0, 40, "[#..............]  9,7 %, осталось 0:09"},
      {0, 50, 0.6, 80, "[..............................]  0,0 %, 0 битв/с, осталось ?"},
      {7200, 1000000, 2.0, 80,
       "[..............................]  0,7 %, 3600 битв/с, осталось 4:36"},
      {7200, 100000000, 2.0, 80,
       "[..............................]  0,0 %, 3600 битв/с, осталось 7:42:56"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.Done << " of " << c.Battles << ", " << c.Columns << " columns");
    const std::string line = ProgressLine(c.Done, c.Battles, c.Seconds, c.Columns);
    EXPECT_EQ(line, c.Line);
    EXPECT_LT(Utf8Length(line).value_or(999), static_cast<std::size_t>(c.Columns));
    EXPECT_EQ(line.find_first_of("\x1b\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace tarvela::cli
