/*
 * Builds a page's start settings from its model's PageTable and hands out the tables.
 * StartSettings takes the first entry of each table list and of the shared lists, then fills in
 * the default texts. Only a master page gets the serial and location numbers. IdleTable is derived
 * once from the PELLWIN table.
 */
#include "protocol/PageTables.h"

#include "protocol/PagerModelDescriptor.h"

#include <cstdio>

std::vector<std::string> WriteCounterEntries() {
    std::vector<std::string> entries;
    entries.reserve(5000);
    char text[8];
    for (int value = 1; value <= 5000; ++value) {
        // "%04d" of 1 .. 5000 fits the eight-byte buffer: 1 gives "0001".
        std::snprintf(text, sizeof text, "%04d", value);
        entries.push_back(text);
    }
    return entries;
}

namespace {

std::string FirstOf(std::span<const std::string_view> entries) {
    return entries.empty() ? std::string() : std::string(entries.front());
}

}  // namespace

PagerSettings StartSettings(const PageTable& table, AccessLevel access) {
    PagerSettings settings;
    // An empty Base ID list leaves the Base ID empty.
    const std::vector<std::string> baseIds = BaseIdEntries(table.baseIds);
    settings.baseId = baseIds.empty() ? std::string() : baseIds.front();
    // All 5000 entries are built only to take "0001".
    if (table.fillsWriteCounter) settings.writeCounter = WriteCounterEntries().front();
    settings.baudRate = kBaudRates[0];
    settings.systemMode = FirstOf(table.modes);
    settings.alert = FirstOf(table.alerts);
    settings.alertTime = FirstOf(table.alertTimes);
    settings.increase = kIncreases[0];
    settings.voiceMessage = FirstOf(table.voiceMessages);
    // kDefaultMultipleEntry is 1, so the Multiple starts at "+8".
    settings.multiple = kMultiples[kDefaultMultipleEntry];
    settings.frequency = kDefaultFrequency;
    if (access == AccessLevel::Master) {
        settings.serialNumber = kDefaultSerialNumber;
        settings.locationNumber = kDefaultLocationNumber;
    }
    settings.pagerNumber = kDefaultPagerNumber;
    return settings;
}

const PageTable& IdleTable() {
    // The table is built on the first call only. It keeps the PELLWIN lists but names no model and
    // does not disconnect at start.
    static const PageTable table = [] {
        PageTable idle = PageTableFor(PagerModel::Pellwin);
        idle.model = std::nullopt;
        idle.disconnectAtStartWhileLinkClosed = false;
        return idle;
    }();
    return table;
}

// A value that names no model gets the last descriptor's table, as Descriptor does.
const PageTable& PageTableFor(PagerModel model) { return Descriptor(model).pageTable(); }
