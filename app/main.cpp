#include <QApplication>
#include <cstdio>
#include <cstring>

#include "ui/QuenlarkApp.h"

namespace {

constexpr const char* kUsage =
    "usage: quenlark [--help | --version]\n"
    "Programs hospitality pagers through a USB programmer; without arguments the window opens.\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before the window system is asked for, so that they work without a desktop.
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--help") == 0 || std::strcmp(argv[index], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[index], "--version") == 0) {
            std::printf("quenlark %s\n", QUENLARK_VERSION);
            return 0;
        }
    }
    QApplication application(argc, argv);
    // Qt has taken its own options (-platform, -style...); anything left is not ours either.
    if (argc > 1) {
        std::fprintf(stderr, "quenlark: unknown argument '%s'\n%s", argv[1], kUsage);
        return 2;
    }
    return QuenlarkApp().Run();
}
