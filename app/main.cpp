#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "ui/QuenlarkApp.h"

namespace {

constexpr const char* kUsage =
    "usage: quenlark [--help | --version]\n"
    "Programs hospitality pagers through a USB programmer; without arguments the window opens.\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

// The options the application object takes for itself (Qt's, and its platform plugins'): with
// their value, or alone. The value may also follow an "=".
constexpr std::string_view kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "session", "style", "stylesheet", "display", "name",
    "visual", "qmljsdebugger"};
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

template <std::size_t N>
bool Holds(const std::string_view (&names)[N], std::string_view name) {
    for (const std::string_view known : names)
        if (known == name) return true;
    return false;
}

// The first argument that is neither ours nor the application object's; nullptr: none.
const char* UnknownArgument(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        std::string_view argument = argv[index];
        if (argument.size() < 2 || argument[0] != '-') return argv[index];
        // Qt takes "--platform" as "-platform".
        std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        const std::size_t equals = name.find('=');
        if (equals != std::string_view::npos) {
            if (!Holds(kQtOptionsWithValue, name.substr(0, equals))) return argv[index];
        } else if (Holds(kQtOptionsWithValue, name)) {
            if (++index == argc) return argv[index - 1];  // its value is missing
        } else if (!Holds(kQtFlags, name)) {
            return argv[index];
        }
    }
    return nullptr;
}

int UsageError(const char* argument) {
    std::fprintf(stderr, "quenlark: unknown argument '%s'\n%s", argument, kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the window system is asked for, so that they work without a desktop: the
    // application object ends the program when there is no display.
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
    if (const char* unknown = UnknownArgument(argc, argv)) return UsageError(unknown);
    QApplication application(argc, argv);
    // Anything Qt left (an option of a platform plugin not in use) is not ours either.
    if (argc > 1) return UsageError(argv[1]);
    return QuenlarkApp().Run();
}
