#pragma once
#include <optional>
#include <string>

// Replaces the file at `path` with `bytes` so that a crash, a full disk or a failed write never
// leaves a half-written file where a good one was: the bytes go to a new file beside it, which is
// flushed to disk and then renamed over the old one, with the old one's owner, group and
// permissions where they can be given. Otherwise it does what a plain write would: a symbolic
// link keeps pointing at its file, which gets the new bytes; a read-only file, a pipe, a device or
// a folder is refused. Where a rename would do what a plain write does not (see ChooseSaveWay),
// the file itself is overwritten, and only after a full copy of the bytes has been written to the
// temporary folder and room for them reserved in the file, so that a full disk shows before the
// file is touched. Returns the reason on failure.
std::optional<std::string> WriteFileAtomically(const std::string& path, const std::string& bytes);

enum class SaveWay {
    Rename,   // a new file beside the old one, renamed over it
    InPlace,  // the old file overwritten
};
// A new file cannot be made beside the old one where the folder is not writable (a plain write
// into the file can still be allowed), and a rename would leave the file's other names (hard
// links) with the old contents: an existing file is then written in place.
SaveWay ChooseSaveWay(bool fileExists, bool folderWritable, unsigned long links);
