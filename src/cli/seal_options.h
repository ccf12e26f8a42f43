#pragma once

// The command line's own rules on a sealed battle's options
// (seal/seal_options.h), beyond those both programs keep.

#include "seal/seal_options.h"

namespace tarvela::cli {

struct TOptions;

using TSealOptions = tarvela::TSealOptions;

// CheckSealSteps, and a TInputError for --json with --make-seal (which
// prints a post) and for --seed, --odds or --exact with any step (a
// sealed battle's seed follows from its secret).
void CheckSealOptions(const TOptions& options);

}  // namespace tarvela::cli
