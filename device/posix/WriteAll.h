#pragma once
#include <string_view>

// Writes all of `bytes` to the descriptor `fd`; the errno of the failure, or 0.
int WriteAll(int fd, std::string_view bytes);
