#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>

class YMeterGroupBase;

// One meter of a meter group as the group and the audio path drive it.
// Channel indices are item channels (0 .. shown count - 1).
class YMeterItem
{
public:
    virtual ~YMeterItem() = default;

    // A click on the value box: restarts what the item accumulates.
    virtual void Reset() = 0;
    virtual void SetSampleRate(double rate) = 0;
    virtual void SetChannelCount(int32_t count) = 0;
    virtual void Clear() = 0;
    // frames of a constant level (silence for most items).
    virtual void AddLevel(int32_t channel, double level, int32_t frames) = 0;
    virtual void ProcessSamples(int32_t channel, const float* samples, int32_t frames) = 0;
    virtual void UpdateDisplay() = 0;

    YMeterGroupBase* owner = nullptr;
};

// The meter items of one effect and the channel range they show. The items
// exist only while the editor is open; the audio path touches them only
// while the group is attached, and the editor attaches it after it stored
// every item and detaches it (under the effect lock) before it forgets them.
class YMeterGroupBase
{
public:
    bool IsAttached() const { return mAttached.load(std::memory_order_acquire); }
    // hook is what marks the meters panel dirty while attached.
    void Attach(std::function<void()> hook)
    {
        mDirtyHook = std::move(hook);
        mAttached.store(true, std::memory_order_release);
    }
    void Detach()
    {
        mAttached.store(false, std::memory_order_release);
        mDirtyHook = nullptr;
    }

    int32_t TotalChannelCount() const { return mTotal; }
    int32_t ShownChannelCount() const { return mShown; }
    int32_t FirstShownChannel() const { return mFirst; }
    double SampleRate() const { return mSampleRate; }

protected:
    void MarkDirty()
    {
        if (IsAttached() && mDirtyHook)
            mDirtyHook();
    }

    std::atomic<bool> mAttached{false};
    std::function<void()> mDirtyHook;
    double mSampleRate = 0.0;
    int32_t mTotal = 0;
    int32_t mShown = 0;
    int32_t mFirst = 0;
};

template <int32_t Items, int32_t MaxChannels>
class YMeterGroup : public YMeterGroupBase
{
public:
    explicit YMeterGroup(int32_t total = MaxChannels)
    {
        mTotal = total;
        mShown = std::min(total, MaxChannels);
    }

    YMeterItem* item[Items] = {};

    void SetChannelCount(int32_t total)
    {
        mTotal = total;
        mFirst = std::min(mFirst, total - MaxChannels);
        if (mFirst < 1)
            mFirst = 0;
        mShown = std::clamp(total, 0, MaxChannels);
        for (YMeterItem* m : item)
            if (m)
                m->SetChannelCount(mShown);
        MarkDirty();
    }

    // The editor's channel choice: first shown channel within 0 .. total - MaxChannels.
    void SetFirstShownChannel(int32_t first)
    {
        mFirst = std::clamp(first, 0, std::max(0, mTotal - MaxChannels));
        MarkDirty();
    }

    void SetSampleRate(double rate)
    {
        if (std::fabs(rate - mSampleRate) < 1e-50)
            return;
        mSampleRate = rate;
        for (YMeterItem* m : item)
            if (m) {
                m->SetSampleRate(rate);
                m->owner = this;
            }
    }

    void SetFormat(int32_t total, double rate)
    {
        SetChannelCount(total);
        SetSampleRate(rate);
        for (YMeterItem* m : item)
            if (m)
                m->Clear();
        MarkDirty();
    }

    void Update()
    {
        if (!IsAttached())
            return;
        for (YMeterItem* m : item)
            if (m)
                m->UpdateDisplay();
        MarkDirty();
    }

    // Stores a new item in slot (the editor calls this before Attach).
    template <typename T>
    T* Adopt(int32_t slot, T* created)
    {
        item[slot] = created;
        created->owner = this;
        created->SetChannelCount(mShown);
        created->SetSampleRate(mSampleRate);
        return created;
    }

    // Forgets every item; the caller detaches first.
    void ForgetItems()
    {
        for (YMeterItem*& m : item)
            m = nullptr;
    }

    // Hands one block of host channel c to every item when c is shown.
    void ProcessSamples(int32_t c, const float* samples, int32_t frames)
    {
        if (c < mFirst || c >= mFirst + mShown)
            return;
        for (YMeterItem* m : item)
            if (m)
                m->ProcessSamples(c - mFirst, samples, frames);
    }

    void AddLevel(int32_t c, double level, int32_t frames)
    {
        if (c < mFirst || c >= mFirst + mShown)
            return;
        for (YMeterItem* m : item)
            if (m)
                m->AddLevel(c - mFirst, level, frames);
    }
};
