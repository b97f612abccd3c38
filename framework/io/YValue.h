#pragma once

#include "framework/core/YObject.h"
#include "framework/core/YString.h"
#include "framework/io/YObjectHolder.h"

#include <atomic>
#include <cstdint>

class YXmlItem;
class YValue;

// The storage location of a value's number: its own local, or a field of
// another object (which the owner keeps alive longer than the value).
// Copying a self-contained reference keeps the copy self-contained.
template <typename T>
struct YValueRef
{
    T local{};
    T* target;
    bool set = false;

    // Self-contained, not set, number 0.
    YValueRef() : target(&local) {}
    // Self-contained and set to the number.
    explicit YValueRef(T number) : local(number), target(&local), set(true) {}
    // An outside location.
    static YValueRef At(T* location, bool isSet = true)
    {
        YValueRef reference;
        reference.target = location;
        reference.set = isSet;
        return reference;
    }

    YValueRef(const YValueRef& other) { Assign(other); }
    YValueRef& operator=(const YValueRef& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }

    bool IsSelfContained() const { return target == &local; }
    T& Number() { return *target; }
    const T& Number() const { return *target; }
    // The number read and written relaxed and atomic: an outside location
    // may be a plug-in parameter that another thread sets meanwhile.
    T Load() const { return std::atomic_ref<T>(*target).load(std::memory_order_relaxed); }
    void Store(T number) { std::atomic_ref<T>(*target).store(number, std::memory_order_relaxed); }

private:
    // A self-contained descriptor gives a self-contained value whose local
    // is the descriptor's (0 when the descriptor was not set).
    void Assign(const YValueRef& other)
    {
        set = other.set;
        if (other.target == &other.local) {
            target = &local;
            local = other.set ? other.local : T{};
        } else {
            target = other.target;
            local = T{};
        }
    }
};

// An object that stores itself as one attribute of an XML item.
class YStorable : public YObject
{
public:
    YStorable();
    ~YStorable() override;

    virtual YString GetText();
    virtual void SetText(const YString& text);
    // Number := default; true when that changed it.
    virtual bool SetDefault();
    // Writes GetText under the attribute name.
    virtual bool Store(YXmlItem& item);
    // SetText of the attribute, or SetDefault without it.
    virtual void Load(YXmlItem& item);

    // Replaces the tag; an owned old tag object is deleted first.
    void SetTag(YObject* object, int32_t kind) { tag.Set(object, kind); }

    YString attributeName;
    YObjectHolder tag;
};

// The value interface through which controls and settings edit a number,
// a choice or a name. Every setter returns whether the number changed.
//
// The control contents of the display (a content of the display text, of a
// position's text, of an index's text) are built by the controls from the
// texts GetDisplayText, GetTextAt and GetTextAtIndex give.
class YValue : public YStorable
{
public:
    // Replaces the value's own text conversion in both directions: called
    // with an empty input it gives the display text; with a text it reads
    // the text into the value (its result is then dropped).
    using TextCallback = YString (*)(YString& result, YValue& value, const YString& input);

    // Reads "id" (the attribute name), then the family's attributes.
    virtual void LoadDefinition(YXmlItem& definition);
    // The callback's text, else FormatValue.
    virtual YString GetDisplayText();
    virtual YString FormatValue() = 0;
    // The family's text of the number a position stands for (nothing changes).
    virtual YString GetTextAt(double position) = 0;
    // Through the callback (then true), else ParseText; Validate either way.
    virtual bool SetDisplayText(const YString& text);
    virtual bool ParseText(const YString& text) = 0;
    virtual void Validate() = 0;
    virtual bool Step(int32_t direction, int32_t exponent) = 0;
    virtual bool StepBy(int32_t count) = 0;
    virtual double GetPosition() = 0;
    virtual bool SetPosition(double position) = 0;
    virtual int32_t GetCount() = 0;
    virtual YString GetTextAtIndex(int32_t index);
    // Answered false by every value type.
    virtual bool Query() { return false; }
    virtual bool SetIndex(int32_t index);

    TextCallback textCallback = nullptr;
};
