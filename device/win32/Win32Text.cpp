/*
 * Converts text between the program's UTF-8 and the system's UTF-16, and gives system error codes
 * and environment variables as UTF-8 text. Each conversion asks the system for the needed length
 * first, then fills a buffer of exactly that size.
 */
#include "device/win32/Win32Text.h"

#include <cerrno>
#include <vector>

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    // With no buffer the call only measures; the input length is given, so no terminating NUL is
    // counted or written.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string Utf8(const wchar_t* wide) { return wide ? Utf8(std::wstring(wide)) : std::string(); }

std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Without system text the bare code is used, as in "error 5".
    std::string message = length ? Utf8(std::wstring(text, length)) : "error " + std::to_string(error);
    LocalFree(text);
    // Trailing line breaks, blanks and a final full stop are dropped so the message can sit inside
    // a sentence.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EBUSY;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        // Any code not listed maps to EIO.
        default: return EIO;
    }
}

std::string EnvironmentVariable(const wchar_t* name) {
    // Without a buffer the call returns the size including the NUL, so 0 means unset or empty.
    const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0) return {};
    std::vector<wchar_t> value(length);
    const DWORD got = GetEnvironmentVariableW(name, value.data(), length);
    // A value that fit returns its length without the NUL, below the buffer size; one that grew
    // between the calls returns a larger size and gives "".
    return got > 0 && got < length ? Utf8(std::wstring(value.data(), got)) : std::string();
}
