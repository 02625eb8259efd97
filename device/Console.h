#pragma once

// The standard error output is a terminal (not a file or a pipe), so a progress line that
// rewrites itself shows as one line there.
bool ErrorOutputIsTerminal();

// The standard streams carry bytes unchanged: a settings text written to stdout keeps its own line
// ends (Windows' C runtime would otherwise make each \n of it \r\n). Nothing to do on POSIX.
void UseBinaryStandardStreams();
