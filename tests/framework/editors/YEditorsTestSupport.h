#pragma once

#include "framework/io/YXmlItem.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <memory>
#include <string>

// An element parsed from XML text.
inline std::unique_ptr<YXmlItem> ParseXml(const std::string& xml)
{
    YMemoryStream stream;
    Fill(stream, xml);
    auto item = std::make_unique<YXmlItem>();
    item->Load(stream);
    return item;
}
