#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Incoming MIDI held from the host's event call until the next block takes
// it under the processing lock, so that the event call never waits for a
// lock a state load may hold. One thread pushes and one thread drains (the
// host's audio thread, usually both); neither waits nor allocates. Events
// come out in the order they went in, each with its offset; while the queue
// is full, further events are dropped.
class YMIDIInputQueue
{
public:
    static constexpr int32_t Capacity = 4096;

    struct Event
    {
        int32_t offset = 0;
        uint8_t bytes[4] = {};
    };

    // False when the queue is full and the event was dropped.
    bool Push(int32_t offset, const uint8_t* bytes)
    {
        uint32_t write = writeCount.load(std::memory_order_relaxed);
        if (write - readCount.load(std::memory_order_acquire) >= Capacity)
            return false;
        Event& slot = events[write % Capacity];
        slot.offset = offset;
        for (int i = 0; i < 4; ++i)
            slot.bytes[i] = bytes[i];
        writeCount.store(write + 1, std::memory_order_release);
        return true;
    }

    // Hands every queued event to deliver(offset, bytes) in order; answers
    // how many there were.
    template <typename Deliver>
    int32_t Drain(Deliver&& deliver)
    {
        uint32_t read = readCount.load(std::memory_order_relaxed);
        const uint32_t write = writeCount.load(std::memory_order_acquire);
        int32_t count = 0;
        for (; read != write; ++read, ++count) {
            const Event& event = events[read % Capacity];
            deliver(event.offset, event.bytes);
            readCount.store(read + 1, std::memory_order_release);
        }
        return count;
    }

    bool Empty() const
    {
        return readCount.load(std::memory_order_acquire) == writeCount.load(std::memory_order_acquire);
    }

private:
    static_assert((Capacity & (Capacity - 1)) == 0, "the counters wrap at a multiple of the capacity");
    std::array<Event, Capacity> events{};
    std::atomic<uint32_t> writeCount{0};
    std::atomic<uint32_t> readCount{0};
};
