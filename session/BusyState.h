#pragma once
#include <algorithm>
#include <vector>

// What the program is busy with. Its work runs inside message-pumping waits, where buttons, keys,
// timers and removal notices are dispatched too; this one state decides whether they may start
// something, so that nothing is started, or deleted, under work that still runs.
enum class BusyTask {
    Idle,          // nothing (also what a task that was cleared counts as)
    Searching,     // the port check dialog runs: its search and the connection chosen in it
    Command,       // a page command (READ, WRITE, SAVE, LOAD) runs: no function key starts another
    Exchange,      // a READ or WRITE that holds the link runs: a removal does not reconnect under it
    Reconnecting,  // a removed port is being handled
    Rechecking,    // within that, the checking-USB dialog runs and may connect again on its own
};

// Tasks nest: a removal is handled inside a search's connection, a reconnection inside a command.
// Each runs from the Hold that started it until that Hold ends.
class BusyState {
public:
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept : busy_(other.busy_), id_(other.id_) { other.busy_ = nullptr; }
        Hold& operator=(Hold&& other) noexcept {
            if (this != &other) {
                Release();
                busy_ = other.busy_;
                id_ = other.id_;
                other.busy_ = nullptr;
            }
            return *this;
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { Release(); }

        // Ends the task before the end of the scope.
        void Release() {
            if (busy_) busy_->End(id_);
            busy_ = nullptr;
        }
        // False when the task was refused.
        explicit operator bool() const { return busy_ != nullptr; }

    private:
        friend class BusyState;
        Hold(BusyState& busy, int id) : busy_(&busy), id_(id) {}
        BusyState* busy_ = nullptr;
        int id_ = 0;
    };

    // Whether `task` runs now, at any depth.
    bool Runs(BusyTask task) const {
        return std::any_of(running_.begin(), running_.end(), [task](const Entry& entry) { return entry.task == task; });
    }
    // The task started last that still runs; Idle when none does.
    BusyTask Task() const { return running_.empty() ? BusyTask::Idle : running_.back().task; }

    // A search only while no search and no removal handling runs: a second one would share the
    // channel with the first, and its dialog would replace one whose loop still runs. A removal
    // is handled whenever none is handled yet: one inside a search's connection is handled as any
    // other, one inside a reconnection by that one. The rest may always start.
    bool MayStart(BusyTask task) const {
        switch (task) {
            case BusyTask::Searching: return !Runs(BusyTask::Searching) && !Runs(BusyTask::Reconnecting);
            case BusyTask::Reconnecting: return !Runs(BusyTask::Reconnecting);
            case BusyTask::Command:
            case BusyTask::Exchange:
            case BusyTask::Rechecking: return true;
            case BusyTask::Idle: break;
        }
        return false;
    }

    // The task held until the returned Hold ends; an empty Hold when it may not start now.
    [[nodiscard]] Hold Start(BusyTask task) {
        if (!MayStart(task)) return Hold();
        running_.push_back({++lastId_, task});
        return Hold(*this, lastId_);
    }

    // The task no longer counts as running, though the work that held it goes on (the port check
    // dialog's Connection clears a page exchange that it interrupted).
    void Clear(BusyTask task) {
        for (Entry& entry : running_)
            if (entry.task == task) entry.task = BusyTask::Idle;
    }

private:
    struct Entry {
        int id;
        BusyTask task;
    };
    void End(int id) {
        running_.erase(std::remove_if(running_.begin(), running_.end(), [id](const Entry& entry) { return entry.id == id; }),
                       running_.end());
    }

    std::vector<Entry> running_;
    int lastId_ = 0;
};
