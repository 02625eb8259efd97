#pragma once
// Everything that differs between the pager models, one record per model, each in its own file
// (protocol/models/<Model>.cpp). The rest of the code asks a model's descriptor instead of
// telling the models apart: a new model is a new descriptor in the list of AllModels().
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Declared only: the units that define these ask the descriptors, so this one includes none of them.
enum class PagerModel;
enum class Check;
struct ModelTraits;
struct WriteTraits;
struct ReadTraits;
struct PageTable;
struct CapcodeModel;

// The Base ID and Pager Number that capcode 2 of a READ reply stands for.
struct Capcode2Decoding {
    std::optional<std::string> baseId;
    std::optional<std::string> pagerNumber;
};

// What READ decodes them from: the digits of capcodes 2, 3 and 4, the O field without its letter
// (TORVEK's Mode), and whether the Multiple is "+8".
struct ReadCapcodes {
    std::string_view modeWireCode;
    std::string_view c2, c3, c4;
    bool plus8;
};

struct PagerModelDescriptor {
    PagerModel model;
    const ModelTraits* traits;  // its word, wire codes and the READ reply's layout
    // WRITE and READ rows; the "ViaSelection" rows serve a programmer that answered with another
    // model's word and was told this one in the select-type dialog (none: the same rows).
    const WriteTraits* write;
    const WriteTraits* writeViaSelection;
    const ReadTraits* read;
    const ReadTraits* readViaSelection;
    std::span<const Check> writeChecks;  // in the order they run
    std::span<const Check> saveChecks;
    const PageTable& (*pageTable)();  // lists, fill and enabling rules; the start settings follow from it
    const CapcodeModel* capcodes;     // the capcode routines
    // READ: Base ID and Pager Number from the capcodes of the reply.
    Capcode2Decoding (*decodeCapcode2)(PagerModel model, const ReadCapcodes& digits);
    // The settings file: the Base ID entry (of the list of `modeText`) a stored "Base:" value selects.
    int (*baseIdEntryOfFile)(std::string_view modeText, int value);
    bool fileBaseFromTypedCapcode2;    // SAVE with typed capcodes stores the Base ID capcode 2 carries
    bool loadEnablesMultipleByBaseId;  // LOAD: the Multiple is enabled unless the Base ID is "000"
    bool frame2ByFirmware;  // frame 2's layout follows the firmware generation; otherwise Mode and Increase
};

// The descriptors of the four models, in the order of kPagerModels.
std::span<const PagerModelDescriptor* const> AllModels();
// None for a value that names no model.
const PagerModelDescriptor* FindDescriptor(PagerModel model);
// A value that names no model gets the last descriptor of the list.
const PagerModelDescriptor& Descriptor(PagerModel model);
