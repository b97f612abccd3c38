/*
 * Tests keyboard shortcuts twice: Fire checks the handlers before queueing a record, and Accept
 * checks again on delivery, when the handlers may have changed. Both go through Matches, so the
 * two tests agree on which modifier bits count.
 */
#include "framework/core/YEvent.h"

bool YKeyboardShortcut::Matches(int32_t key, int32_t modifiers, int32_t eventKind) const
{
    if (static_cast<uint8_t>(eventKind) != kind || key != keyCode)
        return false;
    // Modifiers 0x0B leave state 0x08, which a mask of 0x08 matches exactly; a mask holding one of
    // the three low bits can never match.
    const uint32_t state = static_cast<uint8_t>(modifiers) & ~static_cast<uint32_t>(IgnoredModifierBits);
    if (subset != 0)
        return (state & modifierMask) == modifierMask;
    return state == modifierMask;
}

bool YKeyboardShortcut::Accept(YOnKeyboardShortcutParams& params) const
{
    params.modifiers &= ~IgnoredModifierBits;
    if (!Matches(params.key, params.modifiers, params.kind))
        return false;
    params.user1 = user1;
    params.user2 = user2;
    return true;
}

bool YOnKeyboardShortcut::Fire(YEventProcessor* windows, intptr_t first, intptr_t control, int32_t key,
                               int32_t modifiers, intptr_t word1, intptr_t word2, int32_t kind, intptr_t user1,
                               intptr_t user2)
{
    // Held across the test and Post, so no handler can be disconnected in between.
    YGlobalLockHolder hold;
    const int32_t state = modifiers & ~YKeyboardShortcut::IgnoredModifierBits;
    if (!AnyHandler([&](const YKeyboardShortcut& handler) { return handler.Matches(key, state, kind); }))
        return false;
    return Post(windows, YOnKeyboardShortcutParams{windows, first, control, key, modifiers, word1, word2, kind,
                                                   user1, user2});
}
