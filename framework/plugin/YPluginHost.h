#pragma once

#include "framework/core/YEventTarget.h"
#include "framework/core/YString.h"
#include "framework/core/YSynchronizer.h"
#include "framework/plugin/YPluginCallRecord.h"

#include <atomic>
#include <cstdint>

struct YPluginInfo;
class YPluginSystem;
class YPluginHost;

// Handler of one of the effect's calls 1 to 7. The value is value 1 of the
// call record for call 3, 0 otherwise.
using YPluginHostHandler = void (*)(YPluginHost* host, intptr_t value);

// The host side of one effect: keeps the entry function and the effect
// object and forwards the effect's calls to registered handlers. User-
// interface thread.
class YPluginHost : public YEventTarget
{
public:
    static constexpr int32_t AttachmentCount = 8;

    YPluginHost();
    // Sends operation 1 to the effect when owned (see DisconnectPlugin).
    ~YPluginHost() override;
    YPluginHost(const YPluginHost&) = delete;
    YPluginHost& operator=(const YPluginHost&) = delete;

    // Creates and connects the effect through the entry function; true when
    // the entry answered an object.
    virtual bool Connect() = 0;
    virtual void OnPluginCreated() {}
    // Dispatches a call placed by the effect (codes of YPluginHostCall).
    // Call 2 (the effect changed the enabled flags of its descriptors, on
    // whichever thread) also marks the states changed for
    // TakeStatesChanged; it takes no lock and posts nothing.
    virtual intptr_t OnPluginCall(int32_t operation, YPluginCallRecord* record);
    virtual intptr_t HostQuery(intptr_t /*value*/) { return -1; }

    // Calls the entry with the effect object; -1 without an entry function.
    intptr_t CallEntry(int32_t operation, YPluginCallRecord* record);
    // Operation 1 to the effect when owned; the owner is cleared after.
    void DisconnectPlugin();

    // Handler for a call code 1 to 7 (null removes it).
    void SetHandler(int32_t code, YPluginHostHandler handler);
    YPluginHostHandler GetHandler(int32_t code) const;

    // The keyed attachment table (keys -1 when free). Attach replaces the
    // value of an existing key; false when the table is full.
    bool Attach(int32_t key, intptr_t value);
    // The value attached under the key, 0 when none.
    intptr_t FindAttachment(int32_t key) const;
    void Detach(int32_t key);

    // The editor's two change callbacks (the parameter panel installs them
    // with the attachment they find it by). The host calls them from any
    // thread; installing, removing and calling all hold the editor
    // callback lock, so no callback runs into a removed editor.
    using EditorStatesChanged = void (*)(YPluginHost* host);
    using EditorValueChanged = void (*)(YPluginHost* host, int32_t index);
    bool AttachEditor(int32_t key, intptr_t value, EditorStatesChanged states, EditorValueChanged changed);
    void DetachEditor(int32_t key);
    // The enabled states, or the value of a parameter index (negative: all
    // values), changed; nothing without an editor.
    void NotifyStatesChanged();
    void NotifyValueChanged(int32_t index);
    // Whether call 2 came since the last take (the user-interface thread
    // then tells the editor with NotifyStatesChanged).
    bool TakeStatesChanged() { return statesChangedPending.exchange(false, std::memory_order_acq_rel); }

    YPluginEntryFunction GetEntry() const { return entry; }
    void SetEntry(YPluginEntryFunction function) { entry = function; }
    void* GetEffect() const { return effect; }
    YPluginInfo* GetDescription() const { return description; }
    const YString& GetName() const { return name; }
    YPluginSystem* GetOwner() const { return owner; }

    // The function handed to the effect as its peer call function.
    static intptr_t PeerCall(YPlugin* hostObject, int32_t operation, YPluginCallRecord* record);

protected:
    friend class YPluginSystem;

    YPluginEntryFunction entry = nullptr;
    void* effect = nullptr;
    YString libraryPath;
    void* libraryHandle = nullptr;  // never set: the entry is in our own module
    YPluginHostHandler handlers[YPluginHostCall::HandlerCount] = {};
    YPluginInfo* description = nullptr;
    YString name;
    YPluginSystem* owner = nullptr;
    uint8_t active = 1;
    struct Attachment
    {
        int32_t key = -1;
        int32_t kind = 0;
        intptr_t value = 0;
    } attachments[AttachmentCount];
    YLock editorCallbackLock;
    EditorStatesChanged statesChanged = nullptr;
    EditorValueChanged valueChanged = nullptr;
    std::atomic<bool> statesChangedPending{false};
};

class YAudioEffectPluginHost : public YPluginHost
{
public:
    bool Connect() override;
    // Operation 105 with an empty record.
    intptr_t GetTailSize();
    // Operation 106 with an empty record.
    void ProcessUpdate();
};

// The loader. Created as a local object around one LoadEffectPlugin call.
class YPluginSystem : public YObject
{
public:
    static constexpr int32_t Loaded = 0;
    static constexpr int32_t NoEntry = 4;
    static constexpr int32_t ConnectFailed = 5;
    static constexpr int32_t NoDescription = 6;

    // Creates a host, creates and connects the effect through the entry
    // (operation 0), asks its description (2), opens it (3) and stores the
    // host in *host. Answers one of the codes above; on failure everything
    // made is deleted and *host is left as it was.
    int32_t LoadEffectPlugin(YPluginEntryFunction entry, const YString& name, YPluginHost** host);
};
