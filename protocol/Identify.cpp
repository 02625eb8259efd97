/*
 * Turns the identify and version-query replies into a model word and a four-character version
 * code. EvaluateIdentify strips the framing from the serial reply and cuts off its last four
 * characters as the version code. It then compares what remains with each model word for exact
 * equality, and tests the HID reply by prefix. PortSearchModel and HidVersionCode use the prefix
 * test alone.
 */
#include "protocol/Identify.h"

#include "protocol/Frames.h"

bool StartsWithWord(std::string_view text, std::string_view word) {
    return text.starts_with(word);
}

Identity EvaluateIdentify(const std::string& responseText, const std::string& hidReplyText) {
    Identity identity;
    std::string reply = StripReply(responseText);
    // For example, a stripped "MIRALDOS1234" gives "1234". A reply of four characters or fewer
    // becomes the whole version code and leaves nothing to match.
    identity.versionCode = reply.size() > 4 ? reply.substr(reply.size() - 4) : reply;
    // Every occurrence of the code is removed, not only the trailing one.
    reply = WithoutEvery(reply, identity.versionCode);

    // QUENLARK is tested after this loop and only against the serial reply.
    for (std::string_view word : {kMiraldos, kTorvek, kPellwin, kZunovex}) {
        if (reply == word || StartsWithWord(hidReplyText, word)) {
            identity.model = std::string(word);
            return identity;
        }
    }
    if (reply == kQuenlark) identity.model = std::string(kQuenlark);
    return identity;
}

std::string HidVersionCode(std::string_view hidReplyText, std::string_view word) {
    if (!StartsWithWord(hidReplyText, word)) return {};
    const std::string_view rest = hidReplyText.substr(word.size());
    return std::string(rest.size() > 4 ? rest.substr(rest.size() - 4) : rest);
}

std::string PortSearchModel(const std::string& strippedReply) {
    for (std::string_view word : {kZunovex, kMiraldos, kTorvek, kPellwin})
        if (StartsWithWord(strippedReply, word)) return std::string(word);
    return {};
}

std::string VersionCodeFromReply(const std::string& responseText) {
    // Position 0 is the SOH, so the code starts at 9. A reply of nine characters or fewer gives an
    // empty code, and substr shortens the result when fewer than four characters follow.
    if (responseText.size() <= 9) return {};
    return responseText.substr(9, 4);
}
