/*
 * Hands the process arguments to RunProgram and returns its status.
 */
#include "program.h"

int main(int argc, char** argv) { return tarvela::cli::RunProgram(argc, argv); }
