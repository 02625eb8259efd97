#include <gtest/gtest.h>

#include "protocol/DriverInstaller.h"

namespace {

TEST(DriverInstaller, ChosenBySystemVersionAndWow64) {
    struct Case {
        std::optional<WindowsVersion> version;
        bool wow64;
        DriverInstallerChoice expected;
    };
    using enum DriverInstallerOutcome;
    const Case cases[] = {
        {WindowsVersion{6, 2}, true, {Installer, "Virtual_comport_driver\\Win8\\dpinst_amd64.exe"}},
        {WindowsVersion{6, 2}, false, {Installer, "Virtual_comport_driver\\Win8\\dpinst_x86.exe"}},
        {WindowsVersion{6, 3}, true, {Installer, "Virtual_comport_driver\\Win8\\dpinst_amd64.exe"}},
        {WindowsVersion{6, 1}, true, {Installer, "Virtual_comport_driver\\Win7\\dpinst_amd64.exe"}},
        {WindowsVersion{6, 1}, false, {Installer, "Virtual_comport_driver\\Win7\\dpinst_x86.exe"}},
        {WindowsVersion{5, 1}, false, {Installer, "Virtual_comport_driver\\Win7\\dpinst_x86.exe"}},
        {WindowsVersion{5, 2}, true, {Installer, "Virtual_comport_driver\\Win7\\dpinst_amd64.exe"}},
        // Neither table row: told, nothing launched.
        {WindowsVersion{6, 0}, true, {UnknownSystem, ""}},
        {WindowsVersion{5, 0}, false, {UnknownSystem, ""}},
        {WindowsVersion{5, 3}, false, {UnknownSystem, ""}},
        {WindowsVersion{10, 0}, true, {UnknownSystem, ""}},
        {WindowsVersion{4, 1}, false, {UnknownSystem, ""}},
        // The version query failed: nothing at all.
        {std::nullopt, true, {VersionUnknown, ""}},
        {std::nullopt, false, {VersionUnknown, ""}},
    };
    for (const Case& c : cases) {
        const std::string label = c.version ? std::to_string(c.version->major) + "." + std::to_string(c.version->minor)
                                            : std::string("no version");
        EXPECT_EQ(ChooseDriverInstaller(c.version, c.wow64), c.expected) << label << (c.wow64 ? " WOW64" : "");
    }
}

}  // namespace
