#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace YAudioFilters {

// A ring of samples with a fixed integer delay: Process returns the sample
// written Size() samples ago and stores the new one in its place. Resize
// keeps the stored signal, stretched or compressed linearly onto the new
// length (a length change sounds like a tape speed change, not a jump).
// Sizes below 1 are raised to 1; a ring that was never resized (or was
// emptied) has size 0. Resize allocates; Process, Write and Clear do not.
// Not locked: the owner serialises access.
template <typename T>
class Delay
{
public:
    int32_t Size() const { return mSize; }
    // Index of the oldest sample, where the next one is written.
    int32_t Position() const { return mPosition; }
    // The ring's samples, Size() of them.
    const T* Samples() const { return mSamples.data(); }

    void Resize(int32_t n)
    {
        const int32_t size = n < 1 ? 1 : n;
        if (size == mSize)
            return;
        Rotate();
        const int32_t old = mSize;
        if (size > old) {
            mSamples.resize(static_cast<size_t>(size), T(0));
            Resample(old, size);
        } else {
            Resample(old, size);
            mSamples.resize(static_cast<size_t>(size));
        }
        mSize = size;
    }

    T Process(T x)
    {
        T y = mSamples[static_cast<size_t>(mPosition)];
        Write(x);
        return y;
    }

    // Process over a block, in place.
    void ProcessBlock(T* samples, int32_t n)
    {
        while (n > 0) {
            const int32_t span = std::min(n, mSize - mPosition);
            T* ring = mSamples.data() + mPosition;
            for (int32_t k = 0; k < span; ++k) {
                const T y = ring[k];
                ring[k] = samples[k];
                samples[k] = y;
            }
            samples += span;
            n -= span;
            mPosition += span;
            if (mPosition >= mSize)
                mPosition = 0;
        }
    }

    void Write(T x)
    {
        mSamples[static_cast<size_t>(mPosition)] = x;
        if (++mPosition >= mSize)
            mPosition = 0;
    }

    // Every sample to 0; size and position stay.
    void Clear()
    {
        for (T& s : mSamples)
            s = T(0);
    }

    // Size and position 0, as before the first Resize (storage kept).
    void Empty()
    {
        mSamples.clear();
        mSize = 0;
        mPosition = 0;
    }

    // Stretches (old < size) or compresses the first old samples linearly
    // onto the first size samples; the first and the last keep their values.
    void Resample(int32_t old, int32_t size)
    {
        if (size < 2 || old == size || old == 0)
            return;
        T* s = mSamples.data();
        if (old == 1) {
            for (int32_t k = 1; k < size; ++k)
                s[k] = s[0];
            return;
        }
        const double ratio = static_cast<double>(old - 1) / (size - 1);
        auto at = [&](int32_t k) {
            const double x = k * ratio;
            const int32_t i = static_cast<int32_t>(x);
            const double f = x - i;
            return static_cast<T>((1.0 - f) * s[i] + f * s[i + 1]);
        };
        if (old < size) {
            // Descending: reads only samples not yet overwritten.
            s[size - 1] = s[old - 1];
            for (int32_t k = size - 2; k >= 1; --k)
                s[k] = at(k);
        } else {
            for (int32_t k = 1; k <= size - 2; ++k)
                s[k] = at(k);
            s[size - 1] = s[old - 1];
        }
    }

private:
    // Orders the ring oldest first; the position becomes 0.
    void Rotate()
    {
        if (mPosition == 0)
            return;
        std::vector<T> ordered(mSamples.begin() + mPosition, mSamples.begin() + mSize);
        ordered.insert(ordered.end(), mSamples.begin(), mSamples.begin() + mPosition);
        std::copy(ordered.begin(), ordered.end(), mSamples.begin());
        mPosition = 0;
    }

    std::vector<T> mSamples;
    int32_t mSize = 0;
    int32_t mPosition = 0;
};

} // namespace YAudioFilters
