/*
 * Console helpers: a terminal check on stderr, unchanged stream modes, and arguments copied as
 * given.
 */
#include "device/Console.h"

#include <unistd.h>

bool ErrorOutputIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void UseBinaryStandardStreams() {}

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return {argv, argv + argc}; }
