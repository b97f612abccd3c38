// The deliverables frameshot can picture, by product name; the list ends
// with a row of nulls.
#pragma once

class YAudioPlugin;

struct FrameshotProduct
{
    const char* name;
    YAudioPlugin* (*create)();
};

extern const FrameshotProduct FrameshotProducts[];
