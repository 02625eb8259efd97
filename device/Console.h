#pragma once

// The standard error output is a terminal (not a file or a pipe), so a progress line that
// rewrites itself shows as one line there.
bool ErrorOutputIsTerminal();
