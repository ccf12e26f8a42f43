// The shell completions offer the classes the program takes. A script
// cannot read the engine's table of classes, so its list is written out;
// this holds both lists to the table: every Russian name, then every
// English one, in the table's order.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/fighter.h"

namespace tarvela {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Completion, OffersTheClassesOfTheTable) {
  std::vector<std::string> expected;
  for (const TClassRow& row : ClassTable) expected.emplace_back(row.Name);
  for (const TClassRow& row : ClassTable) expected.emplace_back(row.EnglishName);
  struct TList {
    const char* File;
    const char* Start;   // what the list follows
    char End;            // what ends it
    const char* Suffix;  // what follows each name
  };
  const TList lists[] = {
      {"tarvela-battles-cli.bash", " *:*) choices=\"", '"', ":"},
      {"_tarvela-battles-cli", "classes=(", ')', ""},
  };
  for (const TList& list : lists) {
    SCOPED_TRACE(list.File);
    const std::string text = ReadFile(std::string(TARVELA_COMPLETION_DIR "/") + list.File);
    const std::size_t start = text.find(list.Start);
    ASSERT_NE(start, std::string::npos) << "no «" << list.Start << "» in the script";
    const std::size_t from = start + std::string(list.Start).size();
    std::istringstream words(text.substr(from, text.find(list.End, from) - from));
    std::vector<std::string> offered;
    for (std::string word; words >> word;) {
      const std::string suffix = list.Suffix;
      if (word.ends_with(suffix)) word.resize(word.size() - suffix.size());
      offered.push_back(word);
    }
    EXPECT_EQ(offered, expected);
  }
}

}  // namespace
}  // namespace tarvela
