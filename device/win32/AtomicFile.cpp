#include "device/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "device/RegularFile.h"
#include "device/win32/Win32Text.h"

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".<name>.quenlark-tmp." + a number: ours, and never a name a user would choose.
std::string TemporaryPrefix(const std::string& name) { return "." + name + ".quenlark-tmp."; }

// Temporaries left by a write that was killed before its rename. A write in progress holds its
// temporary open without sharing delete, so one of another running program cannot be removed.
void RemoveStaleTemporaries(const std::string& folder, const std::string& prefix) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(Wide(folder + "/" + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            DeleteFileW(Wide(folder + "/" + Utf8(found.cFileName)).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A new file at `path` holding `bytes`, flushed to disk; the handle stays open (unshared) so that
// nobody removes it before the caller is done. INVALID_HANDLE_VALUE with `error` set on failure.
HANDLE WriteNewFile(const std::string& path, const std::string& bytes, DWORD& error) {
    const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return handle;
    }
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), DWORD(bytes.size()), &written, nullptr) || written != bytes.size() ||
        !FlushFileBuffers(handle)) {
        error = written != bytes.size() && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError();
        CloseHandle(handle);
        DeleteFileW(Wide(path).c_str());
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

// Overwrites the open file with `bytes` where no new file may be made beside it. A copy goes to
// the temporary folder first, so that a full disk shows before a byte of the file changes; should
// the overwrite itself fail, the copy is kept and named.
std::optional<std::string> WriteInPlace(const std::string& target, const std::string& bytes) {
    std::error_code folderError;
    const std::string folder = std::filesystem::temp_directory_path(folderError).string();
    if (folderError) return "No temporary folder for a copy: " + folderError.message();
    wchar_t copyName[MAX_PATH];
    if (GetTempFileNameW(Wide(folder).c_str(), L"qlk", 0, copyName) == 0) return "Cannot copy to " + folder + ": " + SystemMessage(GetLastError());
    DeleteFileW(copyName);
    const std::string copy = Utf8(copyName);
    DWORD error = 0;
    const HANDLE copyHandle = WriteNewFile(copy, bytes, error);
    if (copyHandle == INVALID_HANDLE_VALUE) return "Cannot copy to " + folder + ": " + SystemMessage(error);
    CloseHandle(copyHandle);
    const HANDLE file = CreateFileW(Wide(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    bool done = file != INVALID_HANDLE_VALUE && WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                written == bytes.size() && SetEndOfFile(file) && FlushFileBuffers(file);
    error = done ? 0 : GetLastError();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (!done) return SystemMessage(error) + "; the new contents are kept in " + copy;
    DeleteFileW(copyName);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& bytes) {
    if (path.empty()) return std::strerror(ENOENT);
    // Opened for writing first, so that what a plain write would refuse (a read-only file, a
    // folder, a pipe) is refused here too.
    unsigned long links = 0;
    bool exists = false;
    {
        RegularFile old(path, FileAccess::Write);
        if (!old.IsOpen() && !old.Absent()) return old.Reason();
        exists = old.IsOpen();
        BY_HANDLE_FILE_INFORMATION information{};
        if (exists && GetFileInformationByHandle(reinterpret_cast<HANDLE>(old.NativeHandle()), &information))
            links = information.nNumberOfLinks;
    }
    const std::string folder = FolderOf(path);
    if (ChooseSaveWay(exists, FolderWriteProblem(folder).empty(), links) == SaveWay::InPlace) return WriteInPlace(path, bytes);

    const std::string prefix = TemporaryPrefix(NameOf(path));
    RemoveStaleTemporaries(folder, prefix);
    const std::string temporary = folder + "/" + prefix + std::to_string(GetCurrentProcessId()) + "." + std::to_string(GetTickCount64());
    DWORD error = 0;
    const HANDLE handle = WriteNewFile(temporary, bytes, error);
    if (handle == INVALID_HANDLE_VALUE) return SystemMessage(error);
    CloseHandle(handle);
    // The replacement reaches the disk before the call returns.
    if (!MoveFileExW(Wide(temporary).c_str(), Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        DeleteFileW(Wide(temporary).c_str());
        return SystemMessage(error);
    }
    return std::nullopt;
}
