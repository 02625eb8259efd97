#include "device/SerialWatchOutput.h"

#include <QCoreApplication>
#include <QEvent>

#include <system_error>

// Lives on the user-interface thread and hands each posted notification on to the target. The
// acquire here pairs with the watch thread's release after it built the event: the hand-over
// inside Qt's queue is invisible to ThreadSanitizer, this pair is not.
class SerialWatchOutput::Relay : public QObject {
public:
    Relay(QObject* target, const std::atomic<unsigned>& published) : target_(target), published_(published) {}
    bool event(QEvent* e) override {
        // Before the event is touched at all. Only the watch thread posts here.
        (void)published_.load(std::memory_order_acquire);
        if (e->type() != kReceiveNotification && e->type() != kDeviceGoneNotification &&
            e->type() != kChannelMessageNotification)
            return QObject::event(e);
        QCoreApplication::sendEvent(target_, e);
        return true;
    }

private:
    QObject* target_;
    const std::atomic<unsigned>& published_;
};

SerialWatchOutput::SerialWatchOutput() = default;
SerialWatchOutput::~SerialWatchOutput() = default;

void SerialWatchOutput::RelayDeleter::operator()(Relay* relay) const { delete relay; }

void SerialWatchOutput::SetNotifyTarget(QObject* target) { relay_.reset(target ? new Relay(target, published_) : nullptr); }

void SerialWatchOutput::Post(QEvent* event) {
    if (!relay_) {
        delete event;
        return;
    }
    published_.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(relay_.get(), event);
}

void SerialWatchOutput::Received(const char* bytes, std::size_t count) {
    // What does not fit is dropped; while the box is up, silently.
    if (queue_.PushAll(bytes, count)) return;
    droppedReads_.fetch_add(1, std::memory_order_relaxed);
    if (!buffFullShown_.exchange(true, std::memory_order_relaxed)) Post(new ChannelMessageEvent(kBuffFullMessage));
}

void SerialWatchOutput::BuffFullBoxClosed() { buffFullShown_.store(false, std::memory_order_relaxed); }

unsigned long long SerialWatchOutput::TakeDroppedReads() { return droppedReads_.exchange(0, std::memory_order_relaxed); }

void SerialChannelBase::SetNotifyTarget(QObject* target) {
    close();  // no watch thread may post to the relay being replaced
    output_.SetNotifyTarget(target);
}

bool SerialChannelBase::StartWatchThread(std::thread& thread, std::atomic<bool>& watching, std::function<void()> watch) {
    watching.store(true, std::memory_order_release);
    try {
        thread = std::thread(std::move(watch));
    } catch (const std::system_error& error) {
        watching.store(false, std::memory_order_release);
        openFailure_ = error.what();
        return false;
    }
    return true;
}
