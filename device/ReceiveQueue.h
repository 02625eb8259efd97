#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <string>

inline constexpr std::size_t kReceiveQueueSize = 4192;
// The most ResponseText holds. No reply comes near it; only a device that floods the line does.
inline constexpr std::size_t kResponseTextLimit = 8192;

// Single-producer (watch thread), single-consumer (user-interface thread) byte ring.
// One slot stays free so that head == tail means empty: at most 4191 bytes are held.
class ReceiveQueue {
public:
    ReceiveQueue();

    std::size_t Used() const;
    std::size_t Free() const;

    // Producer side: stores the whole run or nothing; false when it does not fit.
    bool PushAll(const char* bytes, std::size_t count);
    // Consumer side: takes everything that was in the ring at entry.
    std::string Drain();

private:
    std::array<char, kReceiveQueueSize> ring_{};
    std::atomic<std::size_t> head_{0};  // written only by the producer
    std::atomic<std::size_t> tail_{0};  // written only by the consumer
};

// What the receive handler appends to ResponseText: everything in the ring at entry, NUL bytes
// dropped (they never reach the text; the bytes around them do).
std::string TakeReceivedText(ReceiveQueue& queue);
