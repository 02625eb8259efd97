#include "session/ProgrammerSession.h"

std::string ProgrammerSession::TakeReceived() {
    std::string chunk = TakeReceivedText(channel.queue());
    replyText += chunk;
    if (replyText.size() > kResponseTextLimit) replyText.erase(0, replyText.size() - kResponseTextLimit);
    return chunk;
}

Exchange ProgrammerSession::MakeExchange(std::function<void(int position)> progress) {
    ExchangeLink link;
    link.responseText = &replyText;
    link.hidMode = &hidMode;
    link.linkOpen = &linkOpen;
    link.writeSerial = [this](const std::string& frame) { return channel.write(frame); };
    link.sendHid = [this](const std::string& body) {
        hid.Send(body);
        return static_cast<int>(body.size());
    };
    link.progress = std::move(progress);
    return Exchange(std::move(link));
}

std::string ConnectedModelWord(const ProgrammerSession& session) {
    return session.connectedModel ? std::string(ModelWord(*session.connectedModel)) : std::string();
}

std::string StatusLineWithVersion(const ProgrammerSession& session) {
    return session.connectedPort + " connect / mode : " + ConnectedModelWord(session) + " [" + session.versionCode + "]";
}
