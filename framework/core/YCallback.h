#pragma once

#include "framework/core/YObject.h"
#include "framework/core/YSynchronizer.h"

#include <cstdint>
#include <vector>

// The synchronous sibling of YEvent: a plain list of (first word, function)
// records, all called at once on the calling thread, in order, without
// locking. The first word is handed to the function and is any value the
// registrant chooses (often the target object).
template <class Params>
class YCallback : public YObject
{
public:
    using Function = void (*)(intptr_t first, const Params& params);

    void Add(intptr_t first, Function function)
    {
        YGlobalLockHolder hold;
        records.push_back(Record{first, function});
    }

    // Adds a member function of an object, called on that object.
    template <class Target, void (Target::*Member)(const Params&)>
    void AddMember(Target* target)
    {
        Add(reinterpret_cast<intptr_t>(target), [](intptr_t first, const Params& params) {
            (reinterpret_cast<Target*>(first)->*Member)(params);
        });
    }

    void Call(const Params& params) const
    {
        for (const Record& record : records)
            record.function(record.first, params);
    }

    // Removes every record whose first word equals the value.
    virtual void Remove(intptr_t first)
    {
        YGlobalLockHolder hold;
        std::erase_if(records, [first](const Record& record) { return record.first == first; });
    }

    int32_t Count() const { return static_cast<int32_t>(records.size()); }

private:
    struct Record
    {
        intptr_t first;
        Function function;
    };
    std::vector<Record> records;
};
