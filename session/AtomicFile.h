#pragma once
#include <optional>
#include <string>

// Replaces the file at `path` with `bytes` so that a crash, a full disk or a failed write never
// leaves a half-written file where a good one was: the bytes go to a new file beside it, which is
// flushed to disk and then renamed over the old one. Otherwise it does what a plain write would:
// a symbolic link keeps pointing at its file, which gets the new bytes; a read-only file, a pipe, a
// device or a folder is refused. Returns the reason on failure.
std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& bytes);
