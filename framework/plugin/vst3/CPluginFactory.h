// The VST 3 class factory of a module: its description and the classes it
// can create, each with a create function. A module keeps one process-wide
// instance and hands it out from "GetPluginFactory" with a reference per call.
#pragma once

#include "framework/plugin/vst3/IPluginFactory.h"

#include <atomic>
#include <vector>

namespace Steinberg {

// The category under which hosts look for processing classes; it goes into the category field of
// the registered class information.
inline constexpr FIDString kVstAudioEffectClass = "Audio Module Class";

// Classes are registered first and then listed by index in that order. The host takes a class id
// from the list and passes it to createInstance, which looks the entry up again by id.
class CPluginFactory : public IPluginFactory2 {
public:
    // Creates one instance with one reference; null on failure.
    using FCreateFunction = FUnknown* (*)(void* context);

    explicit CPluginFactory(const PFactoryInfo& info) : factoryInfo(info) {}
    virtual ~CPluginFactory() = default;

    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    // Refuses a second class with the same id.
    bool registerClass(const PClassInfo2& info, FCreateFunction createFunction, void* context = nullptr)
    {
        // Refusing a null function here lets createInstance call the stored one untested. Unique
        // ids matter because createInstance uses the first match.
        if (createFunction == nullptr || isClassRegistered(FUID::fromTUID(info.cid)))
            return false;
        // The information is copied, but context is kept as a bare pointer and must stay valid for
        // as long as instances can be created.
        classes.push_back(ClassEntry{info, createFunction, context});
        return true;
    }
    bool isClassRegistered(const FUID& cid) const
    {
        for (const ClassEntry& entry : classes)
            if (cid == entry.info.cid)
                return true;
        return false;
    }

    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        // The three interfaces form one inheritance chain, so a single pointer serves them all.
        if (iidEqual(iid, FUnknown::iid.data()) || iidEqual(iid, IPluginFactory::iid.data()) ||
            iidEqual(iid, IPluginFactory2::iid.data())) {
            *obj = static_cast<IPluginFactory2*>(this);
            addRef();
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 Y_VST3_API addRef() override { return ++refCount; }
    uint32 Y_VST3_API release() override
    {
        uint32 count = --refCount;
        if (count == 0)
            delete this;
        return count;
    }

    tresult Y_VST3_API getFactoryInfo(PFactoryInfo* info) override
    {
        if (info == nullptr)
            return kInvalidArgument;
        *info = factoryInfo;
        return kResultOk;
    }
    int32 Y_VST3_API countClasses() override { return static_cast<int32>(classes.size()); }
    tresult Y_VST3_API getClassInfo(int32 index, PClassInfo* info) override
    {
        const ClassEntry* entry = at(index);
        if (entry == nullptr || info == nullptr)
            return kInvalidArgument;
        *info = PClassInfo{};
        // The older, smaller structure is filled from the stored PClassInfo2 with the four fields
        // they share. The id is raw bytes that may contain zeros, so it is copied by size and not
        // as text.
        std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
        info->cardinality = entry->info.cardinality;
        copyText(info->category, PClassInfo::kCategorySize, entry->info.category);
        copyText(info->name, PClassInfo::kNameSize, entry->info.name);
        return kResultOk;
    }
    tresult Y_VST3_API getClassInfo2(int32 index, PClassInfo2* info) override
    {
        const ClassEntry* entry = at(index);
        if (entry == nullptr || info == nullptr)
            return kInvalidArgument;
        *info = entry->info;
        return kResultOk;
    }
    // Creates the instance, asks it for the wanted interface and drops the
    // creation reference, so *obj holds the only one.
    tresult Y_VST3_API createInstance(FIDString cid, FIDString iid, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        *obj = nullptr;
        if (cid == nullptr || iid == nullptr)
            return kInvalidArgument;
        for (const ClassEntry& entry : classes) {
            // Despite the string type, cid and iid point to 16 raw bytes and must not be handled
            // as terminated text.
            if (!iidEqual(cid, entry.info.cid))
                continue;
            FUnknown* instance = entry.createFunction(entry.context);
            if (instance == nullptr)
                return kOutOfMemory;
            // The instance arrives with a count of 1. A successful query makes it 2 and the
            // release brings it back to 1, held by *obj. After a failed query the release takes it
            // from 1 to 0 and the instance deletes itself.
            tresult result = instance->queryInterface(iid, obj);
            instance->release();
            if (result != kResultOk) {
                *obj = nullptr;
                return kNoInterface;
            }
            return kResultOk;
        }
        return kNoInterface;
    }

private:
    struct ClassEntry {
        PClassInfo2 info;
        FCreateFunction createFunction;
        void* context;
    };
    // Null for an index out of range. The pointer leads into the vector, so it must not be kept
    // across a registerClass call.
    const ClassEntry* at(int32 index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < classes.size() ? &classes[static_cast<std::size_t>(index)] : nullptr;
    }

    // The first reference belongs to whoever constructs the factory.
    std::atomic<uint32> refCount{1};
    PFactoryInfo factoryInfo;
    std::vector<ClassEntry> classes;
};

}  // namespace Steinberg
