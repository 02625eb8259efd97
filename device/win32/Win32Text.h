#pragma once
#include <windows.h>

#include <string>

// Paths and texts travel through the program as UTF-8 bytes; the system's wide functions take
// UTF-16.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
std::string Utf8(const wchar_t* wide);

// The system's own words for an error code, without the trailing line break.
std::string SystemMessage(DWORD error);
// The errno value that stands for a system error code where the portable headers speak errno.
int ErrnoOf(DWORD error);

// An environment variable as set; "" when it is not.
std::string EnvironmentVariable(const wchar_t* name);
