#include <gtest/gtest.h>

#include <fnmatch.h>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "protocol/ProgrammerUsb.h"

// The packaged udev rules, read as udev reads them. Debian 12's udev has no `udevadm verify`, so
// the syntax is checked here, and the rules are run over a table of devices.

namespace {

struct Assignment {
    std::string key;  // "SUBSYSTEM", "ATTRS{idVendor}", "ENV{ID_MM_DEVICE_IGNORE}", "TAG", ...
    std::string op;
    std::string value;
};
using Rule = std::vector<Assignment>;

std::vector<std::string> RuleLines() {
    std::ifstream file(QUENLARK_PACKAGING_DIR "/60-quenlark.rules");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (line.find_first_not_of(" \t") != std::string::npos && line[line.find_first_not_of(" \t")] != '#')
            lines.push_back(line);
    return lines;
}

const std::regex kPair(R"re(^\s*([A-Z_]+(\{[A-Za-z0-9_]+\})?)\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)"\s*$)re");
const char* const kMatchKeys[] = {"ACTION", "SUBSYSTEM", "KERNEL", "ATTRS", "ENV", "SUBSYSTEMS", "KERNELS", "DRIVERS"};
const char* const kAssignKeys[] = {"ENV", "TAG", "GOTO", "LABEL"};

bool IsOneOf(const std::string& key, const char* const* begin, const char* const* end) {
    const std::string base = key.substr(0, key.find('{'));
    return std::find_if(begin, end, [&](const char* known) { return base == known; }) != end;
}

// One rule a line; an empty string when it is well formed, else what is wrong.
std::string Parse(const std::string& line, Rule& rule) {
    if (line.find_last_not_of(" \t") != std::string::npos && line[line.find_last_not_of(" \t")] == ',')
        return "a trailing comma";
    std::stringstream parts(line);
    for (std::string part; std::getline(parts, part, ',');) {
        std::smatch match;
        if (!std::regex_match(part, match, kPair)) return "not KEY op \"value\": " + part;
        const std::string key = match[1], op = match[3];
        const bool matching = op == "==" || op == "!=";
        if (matching && !IsOneOf(key, std::begin(kMatchKeys), std::end(kMatchKeys))) return key + " cannot be matched";
        if (!matching && !IsOneOf(key, std::begin(kAssignKeys), std::end(kAssignKeys))) return key + " cannot be assigned";
        if (key == "ENV" || key == "ATTRS") return key + " needs a {name}";
        rule.push_back({key, op, match[4]});
    }
    return rule.empty() ? "empty rule" : "";
}

std::vector<Rule> Rules() {
    std::vector<Rule> rules;
    for (const std::string& line : RuleLines()) {
        Rule rule;
        if (Parse(line, rule).empty()) rules.push_back(rule);
    }
    return rules;
}

// A device as udev sees it: its own keys, and the attributes of its USB parent.
struct Device {
    const char* what;
    std::string action, subsystem, kernel, vendor;  // vendor: "" when no USB parent
};

bool Matches(const std::string& value, const std::string& pattern) {
    std::stringstream alternatives(pattern);
    for (std::string alternative; std::getline(alternatives, alternative, '|');)
        if (fnmatch(alternative.c_str(), value.c_str(), 0) == 0) return true;
    return false;
}

// What the rules give the device: its tags and the properties they set.
std::map<std::string, std::string> Apply(const std::vector<Rule>& rules, const Device& device) {
    std::map<std::string, std::string> result;
    std::string skipTo;
    for (const Rule& rule : rules) {
        if (!skipTo.empty()) {
            if (rule.front().key == "LABEL" && rule.front().value == skipTo) skipTo.clear();
            continue;
        }
        bool all = true;
        for (const Assignment& a : rule) {
            if (a.op != "==" && a.op != "!=") continue;
            std::optional<std::string> value;
            if (a.key == "ACTION") value = device.action;
            if (a.key == "SUBSYSTEM") value = device.subsystem;
            if (a.key == "KERNEL") value = device.kernel;
            if (a.key == "ATTRS{idVendor}" && !device.vendor.empty()) value = device.vendor;
            const bool hit = value && Matches(*value, a.value);
            all = all && (a.op == "==" ? hit : !hit);
        }
        if (!all) continue;
        for (const Assignment& a : rule) {
            if (a.key == "GOTO") skipTo = a.value;
            else if (a.key == "TAG") result["TAG " + a.value] = "yes";
            else if (a.key.starts_with("ENV{")) result[a.key] = a.value;
        }
    }
    return result;
}

TEST(UdevRules, EveryLineIsARuleOfKnownKeysAndEveryGotoHasItsLabel) {
    const std::vector<std::string> lines = RuleLines();
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> gotos, labels;
    for (const std::string& line : lines) {
        Rule rule;
        EXPECT_EQ(Parse(line, rule), "") << line;
        for (const Assignment& a : rule) {
            if (a.key == "GOTO") gotos.push_back(a.value);
            if (a.key == "LABEL") labels.push_back(a.value);
        }
    }
    for (const std::string& label : gotos) EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
}

TEST(UdevRules, TheParserRefusesWhatUdevRefuses) {
    const char* const broken[] = {
        R"(SUBSYSTEM="tty", TAG+="uaccess")",          // assigns a match key
        R"(SUBSYSTEM=="tty", TAG=="uaccess")",        // matches an assign-only key
        R"(SUBSYSTEM=="tty" TAG+="uaccess")",         // no comma
        R"(SUBSYSTEM=="tty", TAG+=uaccess)",          // no quotes
        R"(SUBSYSTEM=="tty", ENV="1")",               // ENV without a name
        R"(SUBSYSTEM=="tty", TAG+="uaccess",)",       // a trailing comma
    };
    for (const char* line : broken) {
        Rule rule;
        EXPECT_NE(Parse(line, rule), "") << line;
    }
}

TEST(UdevRules, GrantTheProgrammersAndNothingElse) {
    struct Row {
        Device device;
        bool granted;
    };
    const Row rows[] = {
        {{"CDC ACM port of vendor 0483", "add", "tty", "ttyACM0", "0483"}, true},
        {{"HID programmer of vendor 0483", "add", "hidraw", "hidraw0", "0483"}, true},
        {{"HID programmer of vendor 0483, seen again", "change", "hidraw", "hidraw3", "0483"}, true},
        // 051d makes UPS units: their HID node must not be opened to the user.
        {{"a UPS of vendor 051d", "add", "hidraw", "hidraw3", "051d"}, false},
        {{"a CDC ACM port of vendor 051d", "add", "tty", "ttyACM12", "051d"}, false},
        {{"another maker's CDC ACM port", "add", "tty", "ttyACM0", "2341"}, false},
        {{"a USB serial adapter of vendor 0483", "add", "tty", "ttyUSB0", "0483"}, false},
        {{"a USB serial adapter", "add", "tty", "ttyUSB0", "0403"}, false},
        {{"the machine's own serial port", "add", "tty", "ttyS0", ""}, false},
        {{"another maker's HID device", "add", "hidraw", "hidraw1", "046d"}, false},
        {{"a programmer's USB device itself", "add", "usb", "1-1", "0483"}, false},
        {{"a programmer going away", "remove", "tty", "ttyACM0", "0483"}, false},
    };
    const std::vector<Rule> rules = Rules();
    for (const Row& row : rows) {
        const std::map<std::string, std::string> expected =
            row.granted ? std::map<std::string, std::string>{{"TAG uaccess", "yes"}, {"ENV{ID_MM_DEVICE_IGNORE}", "1"}}
                        : std::map<std::string, std::string>{};
        EXPECT_EQ(Apply(rules, row.device), expected) << row.device.what;
        // The device access check and the HID scan keep the same vendors as the rules.
        if (row.device.subsystem == "hidraw") {
            EXPECT_EQ(IsProgrammerUsbVendor(row.device.vendor), row.granted) << row.device.what;
        }
    }
}

}  // namespace
