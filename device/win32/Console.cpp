#include "device/Console.h"

#include <windows.h>

#include <cstdio>
#include <initializer_list>
#include <fcntl.h>
#include <io.h>

// A console answers GetConsoleMode; a file, a pipe or wine's redirection does not.
bool ErrorOutputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void UseBinaryStandardStreams() {
    for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}
