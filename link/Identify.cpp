/*
 * Decides which pager model a programmer reported, from its serial reply and HID reply text, and
 * picks the version code out of a reply. EvaluateIdentify drops the version code before comparing
 * the reply with each model word.
 */
#include "link/Identify.h"

#include "link/Frames.h"

namespace {
// Cuts every non-overlapping match, scanning left to right; "ABAB" less "AB" is empty. An empty
// pattern returns at once, since find would match it at every position and never advance.
void RemoveEvery(std::string& text, const std::string& what) {
    if (what.empty()) return;
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(what, from)) != std::string::npos; from = at + what.size())
        out.append(text, from, at - from);
    out.append(text, from, std::string::npos);
    text = std::move(out);
}
}  // namespace

bool StartsWithWord(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && text.substr(0, word.size()) == word;
}

Identity EvaluateIdentify(const std::string& responseText, const std::string& hidReplyText) {
    Identity identity;
    std::string reply = StripReply(responseText);
    // The last four characters are the version code; "XY0102" gives "0102" and leaves "XY". A
    // reply of four or fewer characters becomes the whole code and is then emptied.
    identity.versionCode = reply.size() > 4 ? reply.substr(reply.size() - 4) : reply;
    RemoveEvery(reply, identity.versionCode);

    // Any of these four words may be matched by the HID text's prefix; kQuenlark only by an exact
    // serial reply.
    for (std::string_view word : {kMiraldos, kTorvek, kPellwin, kZunovex}) {
        if (reply == word || StartsWithWord(hidReplyText, word)) {
            identity.model = std::string(word);
            return identity;
        }
    }
    if (reply == kQuenlark) identity.model = std::string(kQuenlark);
    return identity;
}

std::string PortSearchModel(const std::string& strippedReply) {
    for (std::string_view word : {kZunovex, kMiraldos, kTorvek, kPellwin})
        if (StartsWithWord(strippedReply, word)) return std::string(word);
    return {};
}

std::string VersionCodeFromReply(const std::string& responseText) {
    // A reply of nine characters or fewer has no code; otherwise up to four characters from offset
    // 9.
    if (responseText.size() <= 9) return {};
    return responseText.substr(9, 4);
}
