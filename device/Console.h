#pragma once
#include <string>
#include <vector>

// The standard error output is a terminal (not a file or a pipe), so a progress line that
// rewrites itself shows as one line there.
bool ErrorOutputIsTerminal();

// The standard streams carry bytes unchanged: a settings text written to stdout keeps its own line
// ends (Windows' C runtime would otherwise make each \n of it \r\n). Nothing to do on POSIX.
void UseBinaryStandardStreams();

// The program's arguments as UTF-8 bytes, the program's name first: main's own on POSIX; on
// Windows the wide command line, as main's are in the ANSI code page (a Korean folder name would
// not survive it).
std::vector<std::string> CommandLineArguments(int argc, char** argv);
