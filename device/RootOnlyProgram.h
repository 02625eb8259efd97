#pragma once
#include <optional>
#include <string>

// A program the administrator's password may be given to: one that only root can change. Its real
// path (every link resolved) when it is an executable regular file owned by root that no group or
// other user may write, and every folder from it up to `top` is root's and writable by no one
// else; nullopt otherwise. `top` is "/" but for tests, which stop at a folder of their own.
std::optional<std::string> RootOnlyProgram(const std::string& path, const std::string& top = "/");
