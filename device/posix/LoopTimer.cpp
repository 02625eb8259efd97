#include "device/LoopTimer.h"

// A precise Qt timer sleeps in the dispatcher's own wait here.
std::unique_ptr<QObject> QuitLoopAfter(QEventLoop& loop, int milliseconds) { return QuitLoopAfterQtTimer(loop, milliseconds); }
