#pragma once

#include "framework/controls/YControl.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

// A window description parsed from XML text written with ' for ".
inline std::unique_ptr<YXmlItem> ParseDescription(std::string xml)
{
    std::replace(xml.begin(), xml.end(), '\'', '"');
    YMemoryStream stream;
    Fill(stream, xml);
    auto item = std::make_unique<YXmlItem>();
    EXPECT_TRUE(item->Load(stream)) << xml;
    return item;
}

// The direct child with the identifier, or null.
inline YControl* ChildById(const YControl& parent, const char* id)
{
    for (int32_t i = 0; i < parent.GetItemCount(); ++i)
        if (Text(parent.GetItem(i)->GetID()) == id)
            return parent.GetItem(i);
    return nullptr;
}
