/*
 * Loads an effect through its entry function and carries calls both ways between it and its host
 * object. LoadEffectPlugin sends Connect, GetInfo and Open in that order, and the effect calls
 * back through PeerCall, which leads to OnPluginCall and the handler table. The owner field
 * decides whether destroying a host sends Delete, so it is set only once loading has succeeded.
 * Editor callbacks are a separate path, guarded by their own lock.
 */
#include "framework/plugin/YPluginHost.h"

#include "framework/core/YException.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"

YPluginHost::YPluginHost() = default;

YPluginHost::~YPluginHost()
{
    // By now the derived part is gone, so a call the effect places while being deleted reaches the
    // OnPluginCall and HostQuery of this class, not an override.
    YEntryGuard("YPluginHost::~YPluginHost", [this] { DisconnectPlugin(); });
}

intptr_t YPluginHost::CallEntry(int32_t operation, YPluginCallRecord* record)
{
    if (entry == nullptr)
        return -1;
    return entry(static_cast<YPlugin*>(effect), operation, record);
}

void YPluginHost::DisconnectPlugin()
{
    if (owner == nullptr)
        return;
    owner = nullptr;
    YPluginCallRecord record;
    CallEntry(YPluginOperation::Delete, &record);
    effect = nullptr;
    description = nullptr;
}

intptr_t YPluginHost::OnPluginCall(int32_t operation, YPluginCallRecord* record)
{
    // A missing record counts as value 0, so codes that need no argument work without one.
    intptr_t value1 = record != nullptr ? record->Value(0) : 0;
    switch (operation) {
    case YPluginHostCall::HostQuery:
        return HostQuery(value1);
    case YPluginHostCall::Call2:
        // Set before the handler runs, so a handler for call 2 that takes the flag already finds
        // it.
        statesChangedPending.store(true, std::memory_order_release);
        [[fallthrough]];
    case YPluginHostCall::Call1:
    case YPluginHostCall::Call3:
    case YPluginHostCall::DestroyTemporaryParameters:
    case YPluginHostCall::RebuildParameters:
    case YPluginHostCall::RefreshParameters:
    case YPluginHostCall::UpdateBlockLimit:
        // Codes 1 to 7 use places 0 to 6. A known code answers 0 whether or not a handler is
        // installed.
        if (YPluginHostHandler handler = handlers[operation - 1])
            handler(this, operation == YPluginHostCall::Call3 ? value1 : 0);
        return 0;
    default:
        return -1;
    }
}

void YPluginHost::SetHandler(int32_t code, YPluginHostHandler handler)
{
    // Code 0 has no place in the table, as OnPluginCall sends it to HostQuery; codes outside 1 to
    // 7 are ignored.
    if (code >= 1 && code <= YPluginHostCall::HandlerCount)
        handlers[code - 1] = handler;
}

YPluginHostHandler YPluginHost::GetHandler(int32_t code) const
{
    return code >= 1 && code <= YPluginHostCall::HandlerCount ? handlers[code - 1] : nullptr;
}

bool YPluginHost::Attach(int32_t key, intptr_t value)
{
    Attachment* free = nullptr;
    // The search runs through the whole table before a free place is used. If place 0 was detached
    // and key 7 sits in place 3, attaching 7 again must update place 3 and not create a second
    // entry. Key -1 marks a free place.
    for (Attachment& a : attachments) {
        if (a.key == key) {
            a.kind = YPluginCallRecord::Plain;
            a.value = value;
            return true;
        }
        if (a.key == -1 && free == nullptr)
            free = &a;
    }
    if (free == nullptr)
        return false;
    free->key = key;
    free->kind = YPluginCallRecord::Plain;
    free->value = value;
    return true;
}

intptr_t YPluginHost::FindAttachment(int32_t key) const
{
    for (const Attachment& a : attachments)
        if (a.key == key && key != -1)
            return a.value;
    // An attached value of 0 looks the same as a missing key.
    return 0;
}

void YPluginHost::Detach(int32_t key)
{
    for (Attachment& a : attachments)
        if (a.key == key)
            a = Attachment();
}

bool YPluginHost::AttachEditor(int32_t key, intptr_t value, EditorStatesChanged states, EditorValueChanged changed)
{
    YScopedLock hold(&editorCallbackLock);
    // With a full table the callbacks already installed stay as they were.
    if (!Attach(key, value))
        return false;
    statesChanged = states;
    valueChanged = changed;
    return true;
}

void YPluginHost::DetachEditor(int32_t key)
{
    // Waits for a callback running on another thread, so the editor can be taken down once this
    // returns. Both callbacks go, whichever key is given.
    YScopedLock hold(&editorCallbackLock);
    statesChanged = nullptr;
    valueChanged = nullptr;
    Detach(key);
}

void YPluginHost::NotifyStatesChanged()
{
    YScopedLock hold(&editorCallbackLock);
    if (statesChanged != nullptr)
        statesChanged(this);
}

void YPluginHost::NotifyValueChanged(int32_t index)
{
    YScopedLock hold(&editorCallbackLock);
    if (valueChanged != nullptr)
        valueChanged(this, index);
}

intptr_t YPluginHost::PeerCall(YPlugin* hostObject, int32_t operation, YPluginCallRecord* record)
{
    // The pointer is a host carried as YPlugin* to fit the shared signature. Connect passed the
    // address of the derived object, so the YPluginHost base has to stay at its start.
    YPluginHost* host = reinterpret_cast<YPluginHost*>(hostObject);
    if (host == nullptr)
        return -1;
    return YEntryGuard("YPluginHost::OnPluginCall", intptr_t(-1),
                       [&] { return host->OnPluginCall(operation, record); });
}

bool YAudioEffectPluginHost::Connect()
{
    // The slots are Plain because the record must not delete the host when it goes out of scope.
    YPluginCallRecord record(YPluginCallRecord::Plain, reinterpret_cast<intptr_t>(this),
                             YPluginCallRecord::Plain, reinterpret_cast<intptr_t>(&YPluginHost::PeerCall),
                             YPluginCallRecord::Plain, 0, YPluginCallRecord::Plain, 0);
    if (entry == nullptr)
        return false;
    // The effect may call PeerCall before this returns, while the effect field is still null.
    effect = reinterpret_cast<void*>(entry(nullptr, YPluginOperation::Connect, &record));
    return effect != nullptr;
}

intptr_t YAudioEffectPluginHost::GetTailSize()
{
    YPluginCallRecord record;
    return CallEntry(YPluginOperation::GetTailSize, &record);
}

void YAudioEffectPluginHost::ProcessUpdate()
{
    YPluginCallRecord record;
    CallEntry(YPluginOperation::ProcessUpdate, &record);
}

int32_t YPluginSystem::LoadEffectPlugin(YPluginEntryFunction entryFunction, const YString& pluginName,
                                        YPluginHost** place)
{
    if (entryFunction == nullptr)
        return NoEntry;
    YAudioEffectPluginHost* host = new YAudioEffectPluginHost;
    host->SetEntry(entryFunction);
    // A failed Connect leaves no effect object, so deleting the host is enough here.
    if (!host->Connect()) {
        delete host;
        return ConnectFailed;
    }
    YPluginCallRecord record;
    host->description = reinterpret_cast<YPluginInfo*>(host->CallEntry(YPluginOperation::GetInfo, &record));
    if (host->description == nullptr) {
        // The owner is not yet set, so deleting the host sends no operation
        // 1; the effect the entry made has to go the same way.
        YPluginCallRecord deleteRecord;
        host->CallEntry(YPluginOperation::Delete, &deleteRecord);
        delete host;
        return NoDescription;
    }
    // The hook runs with the description known but before the effect is opened.
    host->OnPluginCreated();
    host->CallEntry(YPluginOperation::Open, &record);
    if (place != nullptr)
        *place = host;
    // From here on DisconnectPlugin sends Delete, so destroying the host also deletes the effect.
    host->owner = this;
    host->name = pluginName;
    return Loaded;
}
