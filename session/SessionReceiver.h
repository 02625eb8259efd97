#pragma once
#include <QObject>
#include <functional>
#include <string>

class ProgrammerSession;

// The notify target of a session without a window: received bytes go into the reply text as the
// window's receive handler takes them, and the channel's messages to the user go to `tell`. As with
// the window's box, a flood tells "buff full" once until the one told calls
// SerialTransport::BuffFullBoxClosed.
class SessionReceiver : public QObject {
public:
    SessionReceiver(ProgrammerSession& session, std::function<void(const std::string&)> tell);
    ~SessionReceiver() override;

protected:
    bool event(QEvent* event) override;

private:
    ProgrammerSession& session_;
    std::function<void(const std::string&)> tell_;
};
