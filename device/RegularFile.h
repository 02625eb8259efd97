#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How a RegularFile is opened.
enum class FileAccess {
    Read,
    Write,   // an existing file, written from its start without being cut
    Append,  // written at its end; made (0666 less the umask) when missing. A symbolic link in the
             // path's last place is refused as such, so that nobody can point it at another file.
};

// The files the program keeps for itself (the settings file, the device list, the day's log, the
// per-user store, settings text files) are regular files or absent. A pipe or a device in their
// place would stop the user-interface thread in open() or read() for good, so this opens a path
// only when it is a regular file, and never waits while finding out.
class RegularFile {
public:
    // A file that nobody may write counts as read-only here also to the administrator, as the
    // read-only attribute is on Windows.
    RegularFile(const std::string& path, FileAccess access);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return handle_ != kNoHandle; }
    // The system's descriptor (POSIX) or handle (Windows), for the platform's own file code in
    // device/ alone.
    std::intptr_t NativeHandle() const { return handle_; }
    // The path does not exist (or, for Append, its folder does not).
    bool Absent() const { return error_ == ENOENT; }
    // Why it is not open, in words for the user.
    std::string Reason() const;

    // Up to `limit` bytes from the current position; fewer only at the end of the file.
    std::string Read(std::size_t limit);
    // All of `bytes`, or false with Reason() saying why.
    bool Write(std::string_view bytes);

private:
    static constexpr std::intptr_t kNoHandle = -1;  // also INVALID_HANDLE_VALUE
    std::intptr_t handle_ = kNoHandle;
    int error_ = 0;  // errno of the failure; -1: not a regular file; -2: a refused symbolic link
};

// Whether `path` itself is a symbolic link (not followed).
bool IsSymbolicLink(const std::string& path);
// Whether `path` leads to a regular file (symbolic links followed).
bool IsRegularFile(const std::string& path);
// Nothing at all holds `path`, not even a symbolic link that leads nowhere.
bool NothingAt(const std::string& path);
// This user may read and write the file at `path`.
bool MayReadAndWrite(const std::string& path);
// Why this user cannot make files in the existing `folder`, in the system's words; "" when they can.
std::string FolderWriteProblem(const std::string& folder);

// The end of a file that may be far larger than anyone would read whole.
struct FileTail {
    std::string bytes;          // the last bytes of the file, at most the limit asked for
    std::uint64_t skipped = 0;  // the bytes before them, left unread
};
// The last `limit` bytes of the regular file at `path` (all of it when it is shorter); nullopt when
// it is not a regular file that can be read. Memory is taken by what is read, never by the file's
// size, which a sparse or growing file may give as anything.
std::optional<FileTail> ReadFileTail(const std::string& path, std::size_t limit);
