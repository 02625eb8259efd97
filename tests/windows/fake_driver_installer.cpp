// Stands in for the programmer's driver installer in the window check (tests/windows/window.sh):
// started, it leaves its own path in the file that QUENLARK_INSTALLER_MARK names.
#include <cstdio>
#include <cstdlib>

int main(int, char** argv) {
    const char* mark = std::getenv("QUENLARK_INSTALLER_MARK");
    if (!mark) return 1;
    std::FILE* file = std::fopen(mark, "w");
    if (!file) return 1;
    std::fprintf(file, "%s\n", argv[0]);
    return std::fclose(file) == 0 ? 0 : 1;
}
