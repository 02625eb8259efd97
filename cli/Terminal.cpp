#include "cli/Terminal.h"

#include <cstdio>
#include <unistd.h>

void PrintOut(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

void PrintError(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

ProgressLine::ProgressLine(std::string label) : label_(std::move(label)), terminal_(isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() {
    if (terminal_ && shown_ >= 0) PrintError("\n");
}

void ProgressLine::Show(int position) {
    if (!terminal_ || position == shown_) return;
    shown_ = position;
    PrintError("\r" + label_ + " " + std::to_string(position) + "%");
}

CliSession::CliSession() : receiver_(session, [](const std::string& text) { PrintError(text + "\n"); }) {}
