#pragma once
// Page texts as bytes, shared by the page and its commands.
#include <QString>
#include <string>
#include <string_view>

class QComboBox;

// Page texts are bytes (from the programmer, from files, for the wire). A control shows each byte as
// the character of the same code, so every byte comes back unchanged when the page is written or saved.
inline QString PageText(std::string_view bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }
// The bytes of a control's text. A typed character that has no byte of its own (beyond Latin-1) becomes
// its UTF-8 bytes, all above 0x7F: the location check then refuses it rather than judging a stand-in.
std::string PageBytes(QStringView text);

// Selects the entry with exactly this text; an empty or unknown text leaves no entry selected.
void SelectEntry(QComboBox* list, const std::string& text);
