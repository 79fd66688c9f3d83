#pragma once

#include <readerwriterqueue/readerwriterqueue.h>

#include <cstddef>
#include <utility>

/** A lock-free single-producer single-consumer queue of (a, b) sample pairs.
    All storage is allocated by the constructor; enqueue drops the pair when the queue is full. */
class alignas (64) SpscBlockQueue
{
public:
    using Pair = std::pair<float, float>;

    /** Room for at least `capacity` pairs, in blocks of 512 slots. */
    explicit SpscBlockQueue (std::size_t capacity) : queue (capacity) {}

    /** Audio thread: false, and the pair dropped, when the queue is full. Never allocates. */
    bool tryEnqueue (const Pair& pair) noexcept { return queue.try_enqueue (pair); }

    /** Message thread: false when the queue is empty. */
    bool tryDequeue (Pair& pair) noexcept { return queue.try_dequeue (pair); }

    /** Approximate number of queued pairs. */
    std::size_t sizeApprox() const noexcept { return queue.size_approx(); }

private:
    moodycamel::ReaderWriterQueue<Pair> queue;
};
