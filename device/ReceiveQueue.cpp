#include "device/ReceiveQueue.h"

namespace {
constexpr std::size_t kMaxHeld = kReceiveQueueSize - 1;
}

ReceiveQueue::ReceiveQueue() = default;

std::size_t ReceiveQueue::Used() const {
    const std::size_t head = head_.load(std::memory_order_acquire);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    return (head + kReceiveQueueSize - tail) % kReceiveQueueSize;
}

std::size_t ReceiveQueue::Free() const { return kMaxHeld - Used(); }

bool ReceiveQueue::PushAll(const char* bytes, std::size_t count) {
    const std::size_t head = head_.load(std::memory_order_relaxed);  // only this side writes it
    const std::size_t tail = tail_.load(std::memory_order_acquire);  // slots before tail are free again
    const std::size_t used = (head + kReceiveQueueSize - tail) % kReceiveQueueSize;
    if (count > kMaxHeld - used) return false;
    std::size_t at = head;
    for (std::size_t i = 0; i < count; ++i) {
        ring_[at] = bytes[i];
        at = (at + 1) % kReceiveQueueSize;
    }
    // Bytes first, then the head that publishes them.
    head_.store(at, std::memory_order_release);
    return true;
}

std::string ReceiveQueue::Drain() {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);  // only this side writes it
    const std::size_t head = head_.load(std::memory_order_acquire);  // bytes before head are stored
    std::string taken;
    taken.reserve((head + kReceiveQueueSize - tail) % kReceiveQueueSize);
    std::size_t at = tail;
    while (at != head) {
        taken.push_back(ring_[at]);
        at = (at + 1) % kReceiveQueueSize;
    }
    // Read the bytes before handing their slots back to the producer.
    tail_.store(at, std::memory_order_release);
    return taken;
}

std::string TakeReceivedText(ReceiveQueue& queue) {
    std::string text = queue.Drain();
    std::erase(text, '\0');
    return text;
}
