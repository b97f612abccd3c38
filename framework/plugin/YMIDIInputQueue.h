#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Incoming MIDI held from the host's event call until the next block takes
// it under the processing lock, so that the event call never waits for a
// lock a state load may hold. One thread pushes and one thread drains (the
// host's audio thread, usually both); neither waits nor allocates. Events
// come out in the order they went in, each with its offset; while the queue
// is full, further events are dropped. An event is a raw MIDI message, a
// note given with its own velocity and beat, or a controller or pitch bend
// given with its own value and beat.
class YMIDIInputQueue
{
public:
    static constexpr int32_t Capacity = 4096;

    enum class Kind : uint8_t
    {
        Message,
        Note,
        Controller,
        PitchBend,
    };

    struct Event
    {
        int32_t offset = 0;
        // The message; for a note: channel, pitch, and 1 for on, 0 for off;
        // for a controller: channel and controller number; for a pitch
        // bend: the channel.
        uint8_t bytes[4] = {};
        Kind kind = Kind::Message;
        double beat = 0.0;
        // A note's velocity (0..1), a controller's value (0..1), a bend
        // (-1..1).
        double value = 0.0;
    };

    // False when the queue is full and the event was dropped.
    bool Push(int32_t offset, const uint8_t* bytes)
    {
        Event event;
        event.offset = offset;
        for (int i = 0; i < 4; ++i)
            event.bytes[i] = bytes[i];
        return Push(event);
    }
    bool PushNote(int32_t offset, double beat, uint8_t channel, uint8_t pitch, double velocity, bool on)
    {
        return Push(Made(Kind::Note, offset, beat, channel, pitch, on ? 1 : 0, velocity));
    }
    bool PushController(int32_t offset, double beat, uint8_t channel, uint8_t controller, double value)
    {
        return Push(Made(Kind::Controller, offset, beat, channel, controller, 0, value));
    }
    bool PushPitchBend(int32_t offset, double beat, uint8_t channel, double value)
    {
        return Push(Made(Kind::PitchBend, offset, beat, channel, 0, 0, value));
    }

    // Hands every queued event to deliver(event) in order; answers how many
    // there were.
    template <typename Deliver>
    int32_t Drain(Deliver&& deliver)
    {
        uint32_t read = readCount.load(std::memory_order_relaxed);
        const uint32_t write = writeCount.load(std::memory_order_acquire);
        int32_t count = 0;
        for (; read != write; ++read, ++count) {
            const Event& event = events[read % Capacity];
            deliver(event);
            readCount.store(read + 1, std::memory_order_release);
        }
        return count;
    }

    bool Empty() const
    {
        return readCount.load(std::memory_order_acquire) == writeCount.load(std::memory_order_acquire);
    }

private:
    static Event Made(Kind kind, int32_t offset, double beat, uint8_t b0, uint8_t b1, uint8_t b2, double value)
    {
        Event event;
        event.offset = offset;
        event.bytes[0] = b0;
        event.bytes[1] = b1;
        event.bytes[2] = b2;
        event.kind = kind;
        event.beat = beat;
        event.value = value;
        return event;
    }
    bool Push(const Event& event)
    {
        uint32_t write = writeCount.load(std::memory_order_relaxed);
        if (write - readCount.load(std::memory_order_acquire) >= Capacity)
            return false;
        events[write % Capacity] = event;
        writeCount.store(write + 1, std::memory_order_release);
        return true;
    }

    static_assert((Capacity & (Capacity - 1)) == 0, "the counters wrap at a multiple of the capacity");
    std::array<Event, Capacity> events{};
    std::atomic<uint32_t> writeCount{0};
    std::atomic<uint32_t> readCount{0};
};
