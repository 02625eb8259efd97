#include "protocol/CommandTraits.h"

#include "protocol/Frames.h"
#include "protocol/NumberText.h"

namespace {

constexpr WaitSteps kNone{0, -1, 0, false};

// Positions first..last, each after `ms`; `abort`: ends once the link has dropped.
constexpr WaitSteps W(int first, int last, int ms, bool abort = false) { return {first, last, ms, abort}; }

constexpr std::string_view kZig = "Write failed - Please confirm 'Zig'";
constexpr std::string_view kZigDetail = "Fail - Please confirm 'Zig'";

// Rows: MIRALDOS, TORVEK, PELLWIN through the select-type dialog, PELLWIN, ZUNOVEX.
constexpr WriteTraits kMiraldosWrite{
    .holdsExchangeBusy = false,
    .firstWaitRule = LinkRule::Always,
    .firstWaitSerial = W(0, 9, 2),
    .firstWaitHid = W(0, 9, 20),
    .versionQuery = true,
    .versionWaitSerial = W(10, 39, 10),
    .queryRule = LinkRule::Always,
    .queryWord = QueryWord::ConnectedModel,
    .queryTransport = QueryTransport::OfHidMode,
    .queryWaitSerial = W(40, 69, 30),
    .queryWaitHid = W(10, 39, 7),
    .queryTakesHid = true,
    .removedFromReplies = "",
    .yesAt = YesAt::Begins,
    .notConfirmed = {"Fail - Data error", "Fail - Data error"},
    .setsStatusLine = true,
    .framesRule = LinkRule::Always,
    .frame1WaitHid = W(40, 49, 10),
    .frame2WaitSerial = W(70, 79, 20),
    .frame2WaitHid = W(50, 79, 7),
    .frame2TakesHid = true,
    .noSuccess = {"Fail - Failed to Receive successful message from 'MIRALDOS'",
                  "Fail - Failed to Receive successful message from 'MIRALDOS'"},
    .nextPager = NextPagerRule::Miraldos,
    .advancesWriteCounter = true,
};

constexpr WriteTraits kTorvekWrite{
    .holdsExchangeBusy = true,
    .firstWaitRule = LinkRule::WhileLinkOpen,
    .firstWaitSerial = W(0, 9, 2, true),
    .firstWaitHid = W(0, 9, 2, true),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .queryRule = LinkRule::WhileLinkOpen,
    .queryWord = QueryWord::ConnectedModel,
    .queryTransport = QueryTransport::OfHidMode,
    .queryWaitSerial = W(10, 49, 40, true),
    .queryWaitHid = W(10, 39, 7),
    .queryTakesHid = true,
    .removedFromReplies = "TORVEK",
    .yesAt = YesAt::Ends,
    .notConfirmed = {kZig, kZigDetail},
    .setsStatusLine = false,
    .framesRule = LinkRule::WhileLinkOpen,
    .frame1WaitHid = W(40, 49, 20),
    .frame2WaitSerial = W(50, 90, 20, true),
    .frame2WaitHid = W(50, 89, 50),
    .frame2TakesHid = true,
    .noSuccess = {"Write failed - Failed to Receive successful message from 'TORVEK'",
                  "Fail - Failed to Receive successful message from 'TORVEK'"},
    .nextPager = NextPagerRule::Torvek,
    .advancesWriteCounter = false,
};

constexpr WriteTraits kPellwinSelectedWrite{
    .holdsExchangeBusy = true,
    .firstWaitRule = LinkRule::Always,
    .firstWaitSerial = W(0, 9, 2),
    .firstWaitHid = W(0, 9, 20),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .queryRule = LinkRule::WhileLinkOpen,
    // The programmer behind the select-type dialog answers to its own word.
    .queryWord = QueryWord::Miraldos,
    .queryTransport = QueryTransport::OfHidMode,
    .queryWaitSerial = W(10, 49, 20),
    .queryWaitHid = W(10, 39, 5),
    .queryTakesHid = true,
    .removedFromReplies = "",
    .yesAt = YesAt::Ends,
    .notConfirmed = {kZig, kZigDetail},
    .setsStatusLine = false,
    .framesRule = LinkRule::WhileLinkOpen,
    .frame1WaitHid = W(40, 49, 10),
    .frame2WaitSerial = W(50, 89, 10),
    .frame2WaitHid = W(50, 89, 5),
    .frame2TakesHid = true,
    .noSuccess = {"Write failed - Failed to Receive successful message from 'PELLWIN'",
                  "Fail - Failed to Receive successful message from 'PELLWIN'"},
    .nextPager = NextPagerRule::PellwinZunovex,
    .advancesWriteCounter = false,
};

constexpr WriteTraits kPellwinWrite{
    .holdsExchangeBusy = true,
    .firstWaitRule = LinkRule::Always,
    .firstWaitSerial = W(0, 9, 10),
    .firstWaitHid = W(0, 9, 10),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .queryRule = LinkRule::WhileLinkOpen,
    .queryWord = QueryWord::ConnectedModel,
    .queryTransport = QueryTransport::SerialAlways,
    .queryWaitSerial = W(10, 49, 25, true),
    .queryWaitHid = W(10, 49, 25, true),
    .queryTakesHid = false,
    .removedFromReplies = "",
    .yesAt = YesAt::Ends,
    .notConfirmed = {kZig, kZigDetail},
    .setsStatusLine = false,
    .framesRule = LinkRule::WhileLinkOpen,
    .frame1WaitHid = W(40, 49, 10),
    .frame2WaitSerial = W(50, 90, 150, true),
    .frame2WaitHid = W(50, 90, 150, true),
    .frame2TakesHid = false,
    .noSuccess = kPellwinSelectedWrite.noSuccess,
    .nextPager = NextPagerRule::PellwinZunovex,
    .advancesWriteCounter = false,
};

constexpr WriteTraits kZunovexWrite{
    .holdsExchangeBusy = true,
    .firstWaitRule = LinkRule::WhileLinkOpen,
    .firstWaitSerial = W(0, 9, 60, true),
    .firstWaitHid = W(0, 9, 60, true),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .queryRule = LinkRule::WhileLinkOpen,
    .queryWord = QueryWord::ConnectedModel,
    .queryTransport = QueryTransport::OfHidMode,
    .queryWaitSerial = W(10, 49, 30, true),
    .queryWaitHid = W(10, 39, 7),
    .queryTakesHid = true,
    .removedFromReplies = "",
    .yesAt = YesAt::Ends,
    .notConfirmed = {kZig, kZigDetail},
    .setsStatusLine = false,
    .framesRule = LinkRule::WhileLinkOpen,
    .frame1WaitHid = W(40, 49, 20),
    .frame2WaitSerial = W(50, 90, 20, true),
    .frame2WaitHid = W(50, 89, 50),
    .frame2TakesHid = true,
    .noSuccess = {"Write failed - Failed to Receive successful message from 'ZUNOVEX'",
                  "Fail - Failed to Receive successful message from 'ZUNOVEX'"},
    .nextPager = NextPagerRule::PellwinZunovex,
    .advancesWriteCounter = false,
};

constexpr ReadTraits kMiraldosRead{
    .holdsExchangeBusy = false,
    .preWaitSerial = kNone,
    .preWaitHid = kNone,
    .versionQuery = true,
    .versionWaitSerial = W(0, 29, 6),
    .versionWaitHid = W(0, 29, 7),
    .serialVersionProbe = false,
    .probeWait = kNone,
    .readRule = LinkRule::Always,
    .readWaitSerial = W(30, 59, 10),
    .readWaitsHid = {W(30, 39, 15), W(40, 49, 20), W(50, 59, 20)},
    .afterModelTest = W(60, 69, 10),
    .logsHidReload = true,
    .parserCutWait = W(70, 79, 2),
    .parserFillWait = W(80, 89, 2),
    .afterParser = kNone,
    .fillOrder = ReadFillOrder::Miraldos,
    .parserLogsSuccess = false,
    .wrongModelResetsWriteCounter = true,
    .setsStatusLine = true,
};

constexpr ReadTraits kTorvekRead{
    .holdsExchangeBusy = true,
    .preWaitSerial = W(0, 29, 20, true),
    .preWaitHid = W(0, 29, 20, true),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .versionWaitHid = kNone,
    .serialVersionProbe = false,
    .probeWait = kNone,
    .readRule = LinkRule::WhileLinkOpen,
    .readWaitSerial = W(30, 59, 80, true),
    .readWaitsHid = {W(30, 39, 20, true), W(40, 49, 55, true), W(50, 59, 26, true)},
    .afterModelTest = kNone,
    .logsHidReload = true,
    .parserCutWait = W(60, 69, 5),
    .parserFillWait = W(70, 79, 5),
    .afterParser = W(80, 89, 5, true),
    .fillOrder = ReadFillOrder::Torvek,
    .parserLogsSuccess = true,
    .wrongModelResetsWriteCounter = false,
    .setsStatusLine = false,
};

constexpr ReadTraits kPellwinSelectedRead{
    .holdsExchangeBusy = true,
    .preWaitSerial = W(0, 9, 1, true),
    .preWaitHid = W(0, 9, 20, true),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .versionWaitHid = kNone,
    .serialVersionProbe = true,
    .probeWait = W(10, 29, 6),
    .readRule = LinkRule::WhileLinkOpen,
    .readWaitSerial = W(30, 69, 10, true),
    .readWaitsHid = {W(30, 39, 15, true), W(40, 49, 20, true), W(50, 69, 11, true)},
    .afterModelTest = kNone,
    .logsHidReload = true,
    .parserCutWait = W(70, 74, 5),
    .parserFillWait = W(75, 79, 5),
    .afterParser = W(80, 89, 5, true),
    .fillOrder = ReadFillOrder::PellwinZunovex,
    .parserLogsSuccess = false,
    .wrongModelResetsWriteCounter = false,
    .setsStatusLine = false,
};

constexpr ReadTraits kPellwinRead{
    .holdsExchangeBusy = true,
    .preWaitSerial = W(0, 9, 5, true),
    .preWaitHid = W(0, 9, 5, true),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .versionWaitHid = kNone,
    .serialVersionProbe = false,
    .probeWait = kNone,
    .readRule = LinkRule::WhileLinkOpen,
    .readWaitSerial = W(10, 69, 84, true),
    // One take after the whole wait, as the other branch takes its reply.
    .readWaitsHid = {W(10, 69, 84, true), kNone, kNone},
    .afterModelTest = kNone,
    .logsHidReload = true,
    .parserCutWait = W(70, 74, 5),
    .parserFillWait = W(75, 79, 5),
    .afterParser = W(80, 89, 5, true),
    .fillOrder = ReadFillOrder::PellwinZunovex,
    .parserLogsSuccess = false,
    .wrongModelResetsWriteCounter = false,
    .setsStatusLine = false,
};

constexpr ReadTraits kZunovexRead{
    .holdsExchangeBusy = true,
    .preWaitSerial = W(0, 29, 50, true),
    .preWaitHid = W(0, 29, 50, true),
    .versionQuery = false,
    .versionWaitSerial = kNone,
    .versionWaitHid = kNone,
    .serialVersionProbe = false,
    .probeWait = kNone,
    .readRule = LinkRule::WhileLinkOpen,
    .readWaitSerial = W(30, 59, 25, true),
    .readWaitsHid = {W(30, 39, 20, true), W(40, 49, 55, true), W(50, 59, 26, true)},
    .afterModelTest = kNone,
    .logsHidReload = false,
    .parserCutWait = W(60, 69, 5),
    .parserFillWait = W(70, 79, 5),
    .afterParser = W(80, 89, 5, true),
    .fillOrder = ReadFillOrder::PellwinZunovex,
    .parserLogsSuccess = false,
    .wrongModelResetsWriteCounter = false,
    .setsStatusLine = false,
};

}  // namespace

const WriteTraits& WriteTraitsOf(PagerModel model, bool pellwinViaSelection) {
    switch (model) {
    case PagerModel::Miraldos: return kMiraldosWrite;
    case PagerModel::Torvek: return kTorvekWrite;
    case PagerModel::Pellwin: return pellwinViaSelection ? kPellwinSelectedWrite : kPellwinWrite;
    case PagerModel::Zunovex: break;
    }
    return kZunovexWrite;
}

const ReadTraits& ReadTraitsOf(PagerModel model, bool pellwinViaSelection) {
    switch (model) {
    case PagerModel::Miraldos: return kMiraldosRead;
    case PagerModel::Torvek: return kTorvekRead;
    case PagerModel::Pellwin: return pellwinViaSelection ? kPellwinSelectedRead : kPellwinRead;
    case PagerModel::Zunovex: break;
    }
    return kZunovexRead;
}

int TotalMs(const WaitSteps& steps) {
    return steps.last < steps.first ? 0 : (steps.last - steps.first + 1) * steps.milliseconds;
}

int PrescribedWriteMs(PagerModel model, bool pellwinViaSelection, bool hid) {
    const WriteTraits& t = WriteTraitsOf(model, pellwinViaSelection);
    int total = TotalMs(hid ? t.firstWaitHid : t.firstWaitSerial);
    if (t.versionQuery && !hid) total += TotalMs(t.versionWaitSerial);
    const bool queryOverHid = hid && t.queryTransport == QueryTransport::OfHidMode;
    total += TotalMs(queryOverHid ? t.queryWaitHid : t.queryWaitSerial);
    if (hid) total += TotalMs(t.frame1WaitHid);
    total += TotalMs(hid ? t.frame2WaitHid : t.frame2WaitSerial);
    return total;
}

int PrescribedReadMs(PagerModel model, bool pellwinViaSelection, bool hid) {
    const ReadTraits& t = ReadTraitsOf(model, pellwinViaSelection);
    int total = TotalMs(hid ? t.preWaitHid : t.preWaitSerial);
    if (t.versionQuery) total += TotalMs(hid ? t.versionWaitHid : t.versionWaitSerial);
    if (t.serialVersionProbe) total += TotalMs(t.probeWait);
    if (hid)
        for (const WaitSteps& steps : t.readWaitsHid) total += TotalMs(steps);
    else
        total += TotalMs(t.readWaitSerial);
    total += TotalMs(t.afterModelTest) + TotalMs(t.parserCutWait) + TotalMs(t.parserFillWait) + TotalMs(t.afterParser);
    // The parsers of the Mode-carrying pages settle the Mode list with one wait of 200 ms.
    if (t.fillOrder != ReadFillOrder::Miraldos) total += 200;
    return total;
}

bool ModelConfirmed(const WriteTraits& traits, std::string_view strippedReply, std::string_view hidReply) {
    // A programmer that names itself before its answer does so over HID too.
    if (WithoutEvery(hidReply, traits.removedFromReplies).starts_with("YES")) return true;
    const std::string reply = WithoutEvery(strippedReply, traits.removedFromReplies);
    return traits.yesAt == YesAt::Begins ? reply.starts_with("YES") : reply.ends_with("YES");
}

bool WriteSucceeded(const WriteTraits& traits, std::string_view strippedReply, std::string_view hidReply) {
    return hidReply == "SUCCESS" || WithoutEvery(strippedReply, traits.removedFromReplies) == "SUCCESS";
}

NextPager NextPagerAfterWrite(NextPagerRule rule, const PagerSettings& s) {
    const std::string_view c2 = s.capcodes[1];
    const long long prefix = NumberOf(FirstChars(c2, 3));
    const long long address = NumberOf(LastChars(c2, 4));
    const bool plus8 = s.multiple == "+8";
    const bool increase = s.increase == "+1";
    NextPager next;
    long long pager = 0;
    switch (rule) {
    case NextPagerRule::Miraldos:
        next.advanceWriteCounter = !s.manualCapcodes && increase;
        if (plus8 && prefix <= 4) pager = NumberOf(LastChars(c2, 5)) / 8;
        else pager = plus8 ? address / 8 : address;
        if (s.baseId == "000" || c2.starts_with("000")) next.baseIdEntry = 0;
        else next.baseIdEntry = static_cast<int>(prefix) - 7;
        next.plusOne = increase;
        break;
    case NextPagerRule::Torvek: {
        const bool vanto = s.systemMode == "VANTO-SERV" || s.systemMode == "VANTO-MGR";
        if (vanto) pager = NumberOf(LastChars(c2, c2.starts_with("000") || c2.starts_with("200") ? 3 : 2));
        else pager = address;
        if (plus8) pager /= 8;
        if (s.systemMode == "HME") next.baseIdEntry = static_cast<int>(prefix) - 1;
        else if (c2.starts_with("000")) next.baseIdEntry = 0;
        else if (s.systemMode == "VANTO-DESK") next.baseIdEntry = static_cast<int>(prefix) - 7;
        next.plusOne = increase;
        break;
    }
    case NextPagerRule::PellwinZunovex:
        pager = plus8 ? address / 8 : address;
        next.baseIdEntry = static_cast<int>(prefix);
        // The last pager of a system stays where it is.
        next.plusOne = increase && !(plus8 && pager >= 1250) && !(!plus8 && pager >= 9999);
        break;
    }
    next.pagerNumber = DecimalText(pager);
    return next;
}
