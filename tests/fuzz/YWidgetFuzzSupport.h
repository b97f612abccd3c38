#pragma once

// What the widget fuzz targets share: the failure report, the one XML
// document an input holds, and input events.

#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/graphics/YSystemEvent.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The input read as an XML document (inputs over 64 KiB are skipped);
// false when it holds none.
inline bool YFuzzLoadXml(const uint8_t* data, size_t size, YXmlItem& element)
{
    if (size > (1u << 16))
        return false;
    YMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    try {
        return element.Load(stream);
    } catch (const YException&) {
        return false;
    }
}

// A key (its code also as the typed character), mouse or wheel event.
inline YSystemEvent YFuzzEvent(uint32_t type, uint32_t key, int32_t x, int32_t y, int32_t wheel = 0,
                               uint8_t state = 0)
{
    YSystemEvent event;
    event.type = type;
    event.keyCode = key;
    event.character = static_cast<uint16_t>(key);
    event.x = x;
    event.y = y;
    event.wheelDelta = wheel;
    event.inputState = state;
    return event;
}

// A control filling a window of the size, described by the element (a bad
// base key, such as a caption type, stops the description where it stood
// and the control goes on with what it read), and the tree placed.
template <class Control>
Control& YFuzzDescribedControl(YWindow& window, Control* control, YXmlItem& element, int32_t width, int32_t height)
{
    window.SetSizeX(width);
    window.SetSizeY(height);
    window.SetFlag(YControl::FlagAutoMinimalSize, false);
    try {
        control->LoadProperties(element);
    } catch (const YException&) {
    }
    control->SetPosition(0, 0);
    control->SetSizeX(width);
    control->SetSizeY(height);
    window.PlaceTree();
    return *control;
}
