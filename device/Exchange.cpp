/*
 * Runs one command exchange over the transport the link provides. Send clears the reply text and
 * hands the body to HID or to framed serial; Wait paces the steps and reports progress; Take
 * copies, clears and strips the reply. Run chains these three. Any pointer or function of the link
 * may be absent and is then skipped, with sends returning 0.
 */
#include "device/Exchange.h"

#include "device/PumpMessages.h"
#include "protocol/Frames.h"

Exchange::Exchange(ExchangeLink link) : link_(std::move(link)) {}

int Exchange::Send(std::string_view body) {
    // A body with a control byte would break its frame; nothing goes out (the checks keep it away).
    if (HoldsControlByte(body)) return 0;
    if (link_.responseText) link_.responseText->clear();
    // When hidMode is absent the body goes framed to the serial channel.
    if (link_.hidMode && *link_.hidMode) return link_.sendHid ? link_.sendHid(std::string(body)) : 0;
    return link_.writeSerial ? link_.writeSerial(Frame(body)) : 0;
}

int Exchange::SendSerial(std::string_view body) {
    if (HoldsControlByte(body)) return 0;
    if (link_.responseText) link_.responseText->clear();
    return link_.writeSerial ? link_.writeSerial(Frame(body)) : 0;
}

bool Exchange::Wait(const WaitSteps& steps) {
    PumpSchedule schedule(link_.waits);
    for (int position = steps.first; position <= steps.last; ++position) {
        // Ends early only when asked to and the link state is known; progress jumps to the last
        // step so the line still completes.
        if (steps.endWhenLinkDrops && link_.linkOpen && !*link_.linkOpen) {
            SetProgress(steps.last);
            return false;
        }
        schedule.Wait(steps.milliseconds);
        SetProgress(position);
    }
    return true;
}

Reply Exchange::Take() {
    Reply reply;
    if (link_.responseText) {
        reply.raw = *link_.responseText;
        link_.responseText->clear();
    }
    reply.text = StripReply(reply.raw);
    return reply;
}

Reply Exchange::Run(std::string_view body, const WaitSteps& steps) {
    Send(body);
    Wait(steps);
    return Take();
}

void Exchange::SetProgress(int position) {
    if (link_.progress) link_.progress(position);
}
