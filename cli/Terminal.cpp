/*
 * Writes a command's output and messages as raw bytes and draws its waits. PrintOut checks that
 * the whole text reached stdout and reports only the first failure, while PrintError writes to
 * stderr unchecked. ProgressLine redraws "label N%" with a carriage return only when stderr is a
 * terminal. CliSession prints the session's messages on stderr, except the buff-full notice, which
 * EndExchange prints after each exchange together with its dropped count.
 */
#include "cli/Terminal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "device/Console.h"

bool PrintOut(std::string_view bytes) {
    // errno is cleared first, so a failure that sets no errno prints "write failed" instead of a
    // stale error.
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
    if (written) return true;
    const int error = errno;
    // Resets stdout's error flag so that later writes are tried afresh.
    std::clearerr(stdout);
    // Once: a command that goes on printing would repeat it.
    static bool told = false;
    if (!told) PrintError(std::string("quenlark-cli: cannot write the output: ") + (error ? std::strerror(error) : "write failed") + "\n");
    told = true;
    return false;
}

void PrintError(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

ProgressLine::ProgressLine(std::string label) : label_(std::move(label)), terminal_(ErrorOutputIsTerminal()) {}

ProgressLine::~ProgressLine() {
    // Ends the rewritten line only if one was drawn, so the next stderr text starts on a fresh
    // line.
    if (terminal_ && shown_ >= 0) PrintError("\n");
}

void ProgressLine::Show(int position) {
    // shown_ starts at -1, so the first Show(0) draws and repeated positions are skipped.
    if (!terminal_ || position == shown_) return;
    shown_ = position;
    PrintError("\r" + label_ + " " + std::to_string(position) + "%");
}

CliSession::CliSession(Surroundings around)
    : session(MakeSerialTransport(), std::move(around)),
      receiver_(session, [](const std::string& text) {
          if (text != kBuffFullMessage) PrintError(text + "\n");  // said by EndExchange, with its count
      }) {}

void CliSession::EndExchange() {
    // Zero dropped reads prints nothing; 3 gives "(3 reads dropped)" and 1 gives "(1 read
    // dropped)".
    if (const unsigned long long dropped = session.Channel().TakeDroppedReads())
        PrintError(std::string(kBuffFullMessage) + " (" + std::to_string(dropped) + (dropped == 1 ? " read" : " reads") +
                   " dropped)\n");
    session.Channel().BuffFullBoxClosed();
}
