// Command-line arguments (the input split at NUL bytes): every list is
// parsed into options or refused with one readable line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input/input_error.h"
#include "options.h"
#include "refusal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  try {
    tarvela::cli::ParseOptions(args);
  } catch (const tarvela::TInputError& error) {
    tarvela::fuzz::CheckRefusal(error.what());
  }
  return 0;
}
