/*
 * Windows side of console setup: tells whether standard error is a console, puts the three
 * standard streams in binary mode, and rebuilds the arguments as UTF-8 from the wide command line.
 */
#include "device/Console.h"

#include <windows.h>

#include <cstdio>
#include <initializer_list>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include "device/win32/Win32Text.h"

// A console answers GetConsoleMode; a file, a pipe or wine's redirection does not.
bool ErrorOutputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void UseBinaryStandardStreams() {
    for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the system cannot split the command line, argv is used as the runtime gave it.
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int index = 0; index < count; ++index) arguments.push_back(Utf8(wide[index]));
    LocalFree(wide);
    return arguments;
}
