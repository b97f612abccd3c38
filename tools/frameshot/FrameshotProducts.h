// The deliverables frameshot can picture, by product name; the list ends
// with a row of nulls.
#pragma once

class YAudioPlugin;
struct YEffectIdentity;

struct FrameshotProduct
{
    const char* name;
    YAudioPlugin* (*create)();
    const YEffectIdentity& (*identity)();
};

extern const FrameshotProduct FrameshotProducts[];

// The row named name; null when no deliverable has that name.
const FrameshotProduct* FindFrameshotProduct(const char* name);
