#pragma once

#include "framework/dsp/YSincTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace YAudioFilters {

// A ring of samples with a fixed integer delay: Process returns the sample
// written Size() samples ago and stores the new one in its place. Resize
// keeps the stored signal, stretched or compressed linearly onto the new
// length (a length change sounds like a tape speed change, not a jump).
// Sizes below 1 are raised to 1; a ring that was never resized (or was
// emptied) has size 0. Resize allocates only to grow past the storage it
// had (Reserve makes that in advance); Process, Write, their block forms
// and Clear do not.
// A NaN or infinite sample is stored as 0.
// Not locked: the owner serialises access.
//
// Fractional reads between ring indices index and index + 1 (both taken
// modulo the size): ReadCubic, a four-point Catmull-Rom cubic (size at least
// 4), and ReadSinc, a 37-point windowed sinc over SincTable (size at least
// 37).
template <typename T>
class Delay
{
public:
    int32_t Size() const { return mSize; }
    // Index of the oldest sample, where the next one is written.
    int32_t Position() const { return mPosition; }
    // The ring's samples, Size() of them.
    const T* Samples() const { return mSamples.data(); }

    // Storage for rings of up to n samples, so that Resize up to n does not
    // allocate; size and samples stay.
    void Reserve(int32_t n)
    {
        if (n > 0)
            mSamples.reserve(static_cast<size_t>(n));
    }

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
            Exchange(ring, samples, span);
            samples += span;
            n -= span;
            mPosition += span;
            if (mPosition >= mSize)
                mPosition = 0;
        }
    }

    // ProcessBlock with a delay of delay samples (1 .. Size()) instead of
    // Size(): each output is the sample written delay samples before it, so
    // a ring sized once for the longest delay serves every shorter one
    // without a resize.
    void ProcessBlockDelayed(T* samples, int32_t n, int32_t delay)
    {
        if (delay >= mSize || delay < 1) {
            ProcessBlock(samples, n);
            return;
        }
        int32_t read = mPosition - delay;
        if (read < 0)
            read += mSize;
        T* ring = mSamples.data();
        // Runs in which neither index wraps and nothing written is read
        // again: the reads and writes of a run never overlap.
        const int32_t apart = std::min(delay, mSize - delay);
        if (n <= apart && n <= mSize - read && n <= mSize - mPosition) {
            // A block within one run, as short blocks mostly are.
            Exchange(ring + read, ring + mPosition, samples, n);
            mPosition += n;
            if (mPosition >= mSize)
                mPosition = 0;
            return;
        }
        while (n > 0) {
            const int32_t span = std::min({n, apart, mSize - read, mSize - mPosition});
            Exchange(ring + read, ring + mPosition, samples, span);
            samples += span;
            n -= span;
            read += span;
            if (read >= mSize)
                read = 0;
            mPosition += span;
            if (mPosition >= mSize)
                mPosition = 0;
        }
    }
    // A NaN or infinite sample is stored as silence: a line with feedback
    // would otherwise carry it round for good.
    void Write(T x)
    {
        mSamples[static_cast<size_t>(mPosition)] = std::fabs(x) <= std::numeric_limits<T>::max() ? x : T(0);
        if (++mPosition >= mSize)
            mPosition = 0;
    }

    // Write over a block.
    void WriteBlock(const T* samples, int32_t n)
    {
        while (n > 0) {
            const int32_t span = std::min(n, mSize - mPosition);
            T* ring = mSamples.data() + mPosition;
            for (int32_t k = 0; k < span; ++k)
                ring[k] = std::fabs(samples[k]) <= std::numeric_limits<T>::max() ? samples[k] : T(0);
            samples += span;
            n -= span;
            mPosition += span;
            if (mPosition >= mSize)
                mPosition = 0;
        }
    }

    // The four points of a cubic read at index: index - 1 .. index + 2.
    void CubicPoints(int32_t index, float* p) const
    {
        const T* s = mSamples.data();
        const int32_t i = Wrap(index);
        const int32_t im1 = i == 0 ? mSize - 1 : i - 1;
        const int32_t i1 = i + 1 == mSize ? 0 : i + 1;
        const int32_t i2 = i1 + 1 == mSize ? 0 : i1 + 1;
        p[0] = s[im1];
        p[1] = s[i];
        p[2] = s[i1];
        p[3] = s[i2];
    }

    T ReadCubic(int32_t index, double fraction) const
    {
        float p[4];
        CubicPoints(index, p);
        const float pm1 = p[0];
        const float p0 = p[1];
        const float p1 = p[2];
        const float p2 = p[3];
        const float t = static_cast<float>(fraction);
        const float c1 = static_cast<float>((double(p1) - pm1) * 0.5);
        const float c2 = static_cast<float>(2.0 * p1 + pm1 - (5.0 * p0 + p2) * 0.5);
        const float c3 = static_cast<float>((p2 + 3.0 * (double(p0) - p1) - pm1) * 0.5);
        return static_cast<T>(p0 + t * c1 + t * t * c2 + t * t * t * c3);
    }

    T ReadSinc(int32_t index, double fraction) const
    {
        constexpr int32_t half = SincHalfTaps;
        const int32_t i0 = Wrap(index);
        const T* w;
        T gathered[2 * half + 1];
        if (i0 >= half && i0 <= mSize - half - 1) {
            w = mSamples.data() + (i0 - half);
        } else {
            for (int32_t k = 0; k <= 2 * half; ++k)
                gathered[k] = mSamples[static_cast<size_t>(Wrap(i0 - half + k))];
            w = gathered;
        }
        const double t = SincStepsPerSample * fraction;
        const int32_t i = static_cast<int32_t>(t);
        const double fa = t - i;
        const double rest = SincStepsPerSample - t;
        const int32_t j = static_cast<int32_t>(rest);
        const double fb = rest - j;
        long double sum = 0;
        for (int32_t k = 0; k <= half; ++k) {
            const int32_t e = SincStepsPerSample * k + i;
            sum += static_cast<long double>(w[half - k]) * ((1.0 - fa) * SincTable[e] + fa * SincTable[e + 1]);
        }
        for (int32_t k = 0; k < half; ++k) {
            const int32_t e = SincStepsPerSample * k + j;
            sum += static_cast<long double>(w[half + 1 + k]) * ((1.0 - fb) * SincTable[e] + fb * SincTable[e + 1]);
        }
        return static_cast<T>(sum);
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
    // Each sample of the block exchanged with the ring's, the one stored
    // silenced when it is not finite; ring and block are separate storage.
    static void Exchange(T* __restrict ring, T* __restrict io, int32_t n)
    {
        for (int32_t k = 0; k < n; ++k) {
            const T y = ring[k];
            ring[k] = std::fabs(io[k]) <= std::numeric_limits<T>::max() ? io[k] : T(0);
            io[k] = y;
        }
    }
    // The same, reading one range of the ring and writing another that does
    // not overlap it.
    static void Exchange(const T* __restrict from, T* __restrict to, T* __restrict io, int32_t n)
    {
        for (int32_t k = 0; k < n; ++k) {
            const T y = from[k];
            to[k] = std::fabs(io[k]) <= std::numeric_limits<T>::max() ? io[k] : T(0);
            io[k] = y;
        }
    }

    // Callers read at most a ring's length past the position: one
    // subtraction then, the division only otherwise.
    int32_t Wrap(int32_t index) const
    {
        if (index >= 0 && index < mSize)
            return index;
        if (index >= mSize && index < 2 * mSize)
            return index - mSize;
        const int32_t r = index % mSize;
        return r < 0 ? r + mSize : r;
    }

    // Orders the ring oldest first; the position becomes 0.
    void Rotate()
    {
        if (mPosition == 0)
            return;
        std::rotate(mSamples.begin(), mSamples.begin() + mPosition, mSamples.begin() + mSize);
        mPosition = 0;
    }

    std::vector<T> mSamples;
    int32_t mSize = 0;
    int32_t mPosition = 0;
};

// A delay read at a modulation offset around a fixed centre: the owner sizes
// it with span D (its largest depth in samples, truncated, plus 1) and
// interpolation length N (5 for the cubic read, 39 for the sinc read) to
// N + 2D samples. Read before writing each sample, an offset m (normally
// -2D <= m <= 0) yields the signal delayed by (N - N / 2) - m samples:
// 3 - m with the cubic read, 20 - m with the sinc read.
template <typename T>
class Vibrato : public Delay<T>
{
public:
    static constexpr int32_t CubicLength = 5;
    static constexpr int32_t SincLength = 39;

    double span = 0;
    double centre = 0;
    int32_t interpolationLength = CubicLength;
    bool highQuality = false;

    // Where offset m reads, counted from the position: ReadCubic or
    // ReadSinc at Position() + i with fraction f is the read at m.
    void ReadPoint(double m, int32_t& i, double& f) const
    {
        const double a = interpolationLength / 2 + 2 * span + m;
        i = static_cast<int32_t>(a);
        f = a - i;
    }
    T ReadCubicAt(double m) const
    {
        int32_t i;
        double f;
        ReadPoint(m, i, f);
        return this->ReadCubic(this->Position() + i, f);
    }
    T ReadSincAt(double m) const
    {
        int32_t i;
        double f;
        ReadPoint(m, i, f);
        return this->ReadSinc(this->Position() + i, f);
    }
};

} // namespace YAudioFilters
