#pragma once
#include <QObject>
#include <memory>

class QEventLoop;

// Quits `loop` once `milliseconds` have passed, to within the system's timer resolution, while the
// returned object lives; the thread sleeps until then. On Windows Qt's precise timers are
// multimedia timers, whose thread costs a core for about the last millisecond of every wait under
// wine; a high-resolution waitable timer ends the loop instead.
std::unique_ptr<QObject> QuitLoopAfter(QEventLoop& loop, int milliseconds);

// The same with Qt's precise timer: the Linux form, and Windows' when it has no waitable timer.
std::unique_ptr<QObject> QuitLoopAfterQtTimer(QEventLoop& loop, int milliseconds);
