#pragma once
#include <optional>
#include <string>
#include <vector>

#include "session/ProgrammerSession.h"

// A session's state as a test sets it up: a connection to a fake, or a link that went, without the
// exchanges and waits that would lead there. Nothing is told to the session's listener.
class SessionStateForTests {
public:
    explicit SessionStateForTests(ProgrammerSession& session)
        : replyText(session.replyText_),
          connectedModel(session.connectedModel_),
          connectedPort(session.connectedPort_),
          linkOpen(session.linkOpen_),
          identifyDone(session.identifyDone_),
          pellwinViaSelection(session.pellwinViaSelection_),
          hidDevicePaths(session.hidDevicePaths_),
          hidMode(session.hidMode_),
          hidDevicePath(session.hidDevicePath_),
          hidDeviceIndex(session.hidDeviceIndex_),
          watchedPort(session.watchedPort_) {}

    std::string& replyText;
    std::optional<PagerModel>& connectedModel;
    std::string& connectedPort;
    bool& linkOpen;
    bool& identifyDone;
    bool& pellwinViaSelection;
    std::vector<std::string>& hidDevicePaths;
    bool& hidMode;
    std::string& hidDevicePath;
    int& hidDeviceIndex;
    std::string& watchedPort;
};

inline SessionStateForTests TestState(ProgrammerSession& session) { return SessionStateForTests(session); }
