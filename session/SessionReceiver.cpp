#include "session/SessionReceiver.h"

#include "session/ProgrammerSession.h"

SessionReceiver::SessionReceiver(ProgrammerSession& session, std::function<void(const std::string&)> tell)
    : session_(session), tell_(std::move(tell)) {
    session_.Channel().SetNotifyTarget(this);
}

// The watch thread must be gone before the target it posts to.
SessionReceiver::~SessionReceiver() { session_.Channel().close(); }

bool SessionReceiver::event(QEvent* event) {
    if (event->type() == kReceiveNotification) {
        session_.TakeReceived();
        return true;
    }
    if (event->type() == kChannelMessageNotification) {
        // A "buff full" stays the one told until they call BuffFullBoxClosed.
        if (tell_) tell_(static_cast<ChannelMessageEvent*>(event)->text);
        return true;
    }
    return QObject::event(event);
}
