// Replays saved fuzz inputs through a fuzz target's entry point without
// libFuzzer, so that the normal build and its tests play them too: every
// file named on the command line, and every file in a folder named there,
// is read whole and handed to LLVMFuzzerTestOneInput once. A fault aborts
// the program, as it stops the fuzzer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> Inputs(const std::filesystem::path& path) {
  if (!std::filesystem::is_directory(path)) return {path};
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const std::filesystem::path& file : Inputs(argv[i])) {
      std::ifstream stream(file, std::ios::binary);
      if (!stream) {
        std::cerr << "replay: cannot read " << file << '\n';
        return 1;
      }
      const std::string bytes{std::istreambuf_iterator<char>(stream), {}};
      std::cout << file.filename().string() << '\n';
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  if (replayed == 0) {
    std::cerr << "replay: no input; expected files or folders of saved inputs\n";
    return 1;
  }
  std::cout << replayed << " inputs replayed, no fault\n";
  return 0;
}
