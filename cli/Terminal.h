#pragma once
#include <string>
#include <string_view>

#include "session/ProgrammerSession.h"
#include "session/SessionReceiver.h"

// Texts from the programmer and from files are bytes: written as they are, never converted.
// PrintOut is a command's result: false when it did not reach stdout (a full disk, a closed
// pipe), which the first time is said on stderr; the command then ends with kExitOutputFailed.
[[nodiscard]] bool PrintOut(std::string_view bytes);
void PrintError(std::string_view bytes);

// "label NN%" rewritten in place on stderr while a command waits; nothing when stderr is not a
// terminal, so scripts see only the messages.
class ProgressLine {
public:
    explicit ProgressLine(std::string label);
    ~ProgressLine();
    void Show(int position);
private:
    std::string label_;
    bool terminal_;
    int shown_ = -1;
};

// The session of a command; replies reach its ReplyText() during the waits.
class CliSession {
public:
    // The session of the program's files and clock.
    explicit CliSession(Surroundings around);
    // After each exchange: a flood it met said once, "buff full (N reads dropped)", where the
    // window shows one box until it is dismissed.
    void EndExchange();
    ProgrammerSession session;
private:
    SessionReceiver receiver_;
};
