#pragma once

#include "framework/core/YArray.h"
#include "framework/core/YObject.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

void YThrowQueueUnderflow();

// A first-in first-out queue of samples over a YArray whose storage only
// grows, so a delay line allocates only while it reaches its working size.
// A fixed delay of d samples is a new queue filled with d zeros.
// Not thread-safe.
template <typename T>
class YArrayQueue : public YObject
{
    static_assert(std::is_trivially_copyable_v<T>, "queues hold plain samples");

public:
    YArrayQueue() = default;

    // Number of samples waiting, oldest first.
    int32_t Queued() const { return mQueued; }
    // Number of samples the storage is known to hold.
    int32_t StorageCount() const { return mSamples.Count(); }

    void Write(const T* samples, int32_t n)
    {
        if (n <= 0)
            return;
        MakeRoom(n);
        std::memcpy(mSamples.Items() + mQueued, samples, sizeof(T) * static_cast<size_t>(n));
        mQueued += n;
    }

    void Fill(const T& value, int32_t n)
    {
        if (n <= 0)
            return;
        MakeRoom(n);
        T* target = mSamples.Items() + mQueued;
        for (int32_t i = 0; i < n; ++i)
            target[i] = value;
        mQueued += n;
    }

    // Takes the n oldest samples; throws "Not enough data in the queue."
    // (translated) when fewer are queued, leaving the queue unchanged.
    void Read(T* destination, int32_t n)
    {
        if (n > mQueued)
            YThrowQueueUnderflow();
        if (n <= 0)
            return;
        T* samples = mSamples.Items();
        std::memcpy(destination, samples, sizeof(T) * static_cast<size_t>(n));
        std::memmove(samples, samples + n, sizeof(T) * static_cast<size_t>(mQueued - n));
        mQueued -= n;
    }

    // Grows the storage to hold n samples, so that queuing up to n never
    // allocates; what is queued stays.
    void Reserve(int32_t n)
    {
        if (mSamples.Count() < n)
            mSamples.AppendRepeated(n - mSamples.Count(), T());
    }

private:
    void MakeRoom(int32_t n)
    {
        int32_t wanted = mQueued + n;
        if (mSamples.Count() < wanted)
            mSamples.AppendRepeated(wanted - mSamples.Count(), T());
    }

    YArray<T> mSamples;
    int32_t mQueued = 0;
};
