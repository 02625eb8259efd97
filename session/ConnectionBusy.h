#pragma once

// What the connection control is doing. Its work runs inside message-pumping waits, where the
// Connection button and removal notices are dispatched too; this one state decides whether they
// may start something, so that nothing is started, or deleted, under work that still runs.
enum class ConnectionTask {
    Idle,
    Searching,     // the port check dialog runs: its search and the connection chosen in it
    Reconnecting,  // a removed port is being handled: the checking-USB dialog and its connection
};

class ConnectionBusy {
public:
    // Keeps a task running until it goes out of scope; then the task it started within runs again.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept : busy_(other.busy_), outer_(other.outer_) { other.busy_ = nullptr; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        Hold& operator=(Hold&&) = delete;
        ~Hold() {
            if (busy_) busy_->task_ = outer_;
        }
        // False when the task was refused.
        explicit operator bool() const { return busy_ != nullptr; }

    private:
        friend class ConnectionBusy;
        Hold(ConnectionBusy& busy, ConnectionTask task) : busy_(&busy), outer_(busy.task_) { busy.task_ = task; }
        ConnectionBusy* busy_ = nullptr;
        ConnectionTask outer_ = ConnectionTask::Idle;
    };

    ConnectionTask Task() const { return task_; }

    // A search only from idle: a second one would share the channel with the first, and its dialog
    // would replace one whose loop still runs. A reconnection whenever none runs yet: a removal
    // inside a search's connection is handled as any other, one inside a reconnection by that one.
    bool MayStart(ConnectionTask task) const {
        switch (task) {
            case ConnectionTask::Searching: return task_ == ConnectionTask::Idle;
            case ConnectionTask::Reconnecting: return task_ != ConnectionTask::Reconnecting;
            case ConnectionTask::Idle: break;
        }
        return false;
    }

    // The task held until the returned Hold ends; an empty Hold when it may not start now.
    [[nodiscard]] Hold Start(ConnectionTask task) { return MayStart(task) ? Hold(*this, task) : Hold(); }

private:
    ConnectionTask task_ = ConnectionTask::Idle;
};
