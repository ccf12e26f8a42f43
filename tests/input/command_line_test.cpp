// The command-line reader both programs use: what it makes of each form of
// a word, and which fault it reports, by kind and option.

#include "input/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_error.h"

namespace tarvela {
namespace {

// A fault as "KIND OPTION «WORD»", so that a case shows what the reader knew.
std::string Named(const TWordFault& fault, const std::vector<TOption>&) {
  static constexpr const char* Kinds[] = {"unknown", "missing", "repeated",
                                          "flag",    "stray",   "after-end"};
  return std::string(Kinds[static_cast<int>(fault.Kind)]) + " " +
         (fault.Option != nullptr ? fault.Option->Long : "-") + " «" + fault.Word + "»";
}

// Reads `words` with -n/--name NAME (repeatable), --count N (once, digits
// only), the flags -q/--quiet and -h/--help (which answers), and operands
// when `operands` is set; the values read, or the refusal.
std::string Read(const std::vector<std::string>& words, bool joined, bool emptyIsNone,
                 bool operands = false) {
  std::string taken;
  TCommandLine line({.Words = Named, .JoinedShortValues = joined, .EmptyIsNoValue = emptyIsNone});
  const auto take = [&taken](std::string what) {
    return [&taken, what](const std::string& value) { taken += " " + what + "=" + value; };
  };
  line.Add({.Long = "--name", .Short = "-n", .Repeats = true, .Take = take("name")});
  line.Add({.Long = "--count", .Take = [&taken](const std::string& value) {
              if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) {
                throw TInputError("«" + value + "» — не число");
              }
              taken += " count=" + value;
            }});
  line.Add({.Long = "--quiet", .Short = "-q", .TakesValue = false, .Take = take("quiet")});
  line.Add({.Long = "--help",
            .Short = "-h",
            .TakesValue = false,
            .Answers = true,
            .Take = take("help")});
  if (operands) line.SetOperand(take("file"));
  try {
    line.Read(words);
  } catch (const TInputError& error) {
    return error.what();
  }
  return taken;
}

TEST(CommandLine, ReadsEachFormOfAWordAndNamesTheFirstFault) {
  struct TCase {
    std::vector<std::string> Words;
    std::string Joined;  // with joined short values and "--x=" as no value
    std::string Apart;   // with neither
  };
  const TCase cases[] = {
      {{}, "", ""},
      {{"-n", "a", "--name", "b", "--name=c"}, " name=a name=b name=c", " name=a name=b name=c"},
      // A value is the next word, whatever it is.
      {{"-n", "--quiet", "-n", "--"}, " name=--quiet name=--", " name=--quiet name=--"},
      {{"-nx"}, " name=x", "unknown - «-nx»"},
      {{"-n=x"}, " name==x", "unknown - «-n=x»"},
      {{"--count="}, "missing --count «»", "--count: «» — не число"},
      {{"--name="}, "missing --name «»", " name="},
      {{"-n"}, "missing --name «»", "missing --name «»"},
      {{"--count", "1", "--count", "2"}, "repeated --count «»", "repeated --count «»"},
      {{"--count", "1", "--count"}, "missing --count «»", "missing --count «»"},
      {{"--count", "x"}, "--count: «x» — не число", "--count: «x» — не число"},
      {{"--quiet=yes"}, "flag --quiet «yes»", "flag --quiet «yes»"},
      {{"--quiet", "-q"}, "repeated --quiet «»", "repeated --quiet «»"},
      // Flags and an option in one word; what follows a flag that is none.
      {{"-qn", "a"}, " quiet= name=a", " quiet= name=a"},
      {{"-qx"}, "unknown - «-x»", "unknown - «-x»"},
      {{"--frob", "-x", "-", "--names"}, "unknown - «--frob»", "unknown - «--frob»"},
      {{"-ж"}, "unknown - «-ж»", "unknown - «-ж»"},
      {{"file", "--frob"}, "stray - «file»", "stray - «file»"},
      {{"--", "-n", "x"}, "after-end - «-n»", "after-end - «-n»"},
      // The first fault in the words' order is said; once the help is
      // asked for, only one about a known option.
      {{"--count", "x", "--frob"}, "--count: «x» — не число", "--count: «x» — не число"},
      {{"--frob", "--count", "x"}, "unknown - «--frob»", "unknown - «--frob»"},
      {{"--frob", "x", "-h"}, " help=", " help="},
      {{"--frob", "--count", "x", "-h"}, "--count: «x» — не число", "--count: «x» — не число"},
      {{"-q=x"}, "unknown - «-=x»", "unknown - «-=x»"},
      {{"-hq=x"}, " help= quiet=", " help= quiet="},
      {{"-h", "--quiet=x"}, "flag --quiet «x»", "flag --quiet «x»"},
      {{"--help=x"}, " help=", " help="},
      {{"-n", "-h"}, " name=-h", " name=-h"},
      {{"--", "-h"}, "after-end - «-h»", "after-end - «-h»"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Words));
    EXPECT_EQ(Read(c.Words, true, true), c.Joined);
    EXPECT_EQ(Read(c.Words, false, false), c.Apart);
  }
}

TEST(CommandLine, TakesOperandsBeforeAndAfterTheEndOfOptions) {
  EXPECT_EQ(Read({"a", "-n", "x", "--", "-b", "--"}, false, false, true),
            " file=a name=x file=-b file=--");
  EXPECT_EQ(Read({"-"}, false, false, true), " file=-");
  EXPECT_EQ(Read({"--frob", "a"}, false, false, true), "unknown - «--frob»");
}

}  // namespace
}  // namespace tarvela
