#include "device/Console.h"

#include <windows.h>

// A console answers GetConsoleMode; a file, a pipe or wine's redirection does not.
bool ErrorOutputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}
