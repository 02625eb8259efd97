/*
 * Windows answers for the driver step: the driver ships as an installer, the version is as
 * GetVersionExA reports it, the system's bitness comes from a WOW64 check, and a file beside the
 * program is opened through the shell with the outcome sorted into missing, started, declined or
 * failed.
 */
#include "device/DriverSystem.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include "device/ProgramFolder.h"
#include "device/win32/Win32Text.h"

bool DriverShipsAsInstaller() { return true; }

std::optional<WindowsVersion> ReportedWindowsVersion() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    // Deprecated for its answer (6.2 from every later system to a program that names none in its
    // manifest), which is the one the installer folders are chosen by.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&info)) return std::nullopt;
#pragma GCC diagnostic pop
    return WindowsVersion{int(info.dwMajorVersion), int(info.dwMinorVersion)};
}

bool WindowsIs64Bit() {
    // A 64-bit build can only be running on 64-bit Windows; a 32-bit one asks whether it runs
    // under WOW64.
    if (sizeof(void*) == 8) return true;
    using IsWow64ProcessCall = BOOL(WINAPI*)(HANDLE, PBOOL);
    HMODULE kernel = GetModuleHandleA("kernel32");
    // Looked up by name at run time, so a kernel32 without IsWow64Process gives nullptr and the
    // answer false.
    const auto call = kernel ? reinterpret_cast<IsWow64ProcessCall>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")))
                             : nullptr;
    BOOL wow64 = FALSE;
    // A failed call counts as a 32-bit system.
    return call && call(GetCurrentProcess(), &wow64) && wow64;
}

LaunchEnd OpenBesideProgram(const std::string& relativePath, std::string& fullPath) {
    std::string folder = ExeFolder();
    // Any '/' from ExeFolder becomes '\\' so the path handed to the shell uses one separator
    // throughout.
    for (char& c : folder)
        if (c == '/') c = '\\';
    fullPath = folder + "\\" + relativePath;
    const std::wstring path = Wide(fullPath);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A directory, or a path with no attributes, is reported missing before the shell is asked.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return LaunchEnd::Missing;
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    // SEE_MASK_FLAG_NO_UI keeps the shell from showing its own error dialogs; failures come back
    // through GetLastError.
    execute.fMask = SEE_MASK_FLAG_NO_UI;
    execute.lpVerb = L"open";
    execute.lpFile = path.c_str();
    execute.nShow = SW_SHOW;
    if (ShellExecuteExW(&execute)) return LaunchEnd::Started;
    // ERROR_CANCELLED, as when the user declines an elevation prompt, is told apart from other
    // failures.
    return GetLastError() == ERROR_CANCELLED ? LaunchEnd::Declined : LaunchEnd::Failed;
}
