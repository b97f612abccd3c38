// The user's defaults of a plug-in kept in the global configuration: the
// editor size ("DefaultSize" + name) and the whole state ("DefaultSettings",
// compressed).
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YConfiguration.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YPluginEditorWindow.h"

#include <cmath>

namespace {

const char* const kDefaultSettings = "DefaultSettings";
const char* const kSettings = "Settings";
const char* const kEncoding = "utf-8";

int32_t Rounded(double value)
{
    // The range is checked before rounding, so lround never gets a value that does not fit. 640.4
    // gives 640, while NaN, infinity, negative and too large values give 0, which the caller
    // treats as no size.
    if (!std::isfinite(value) || value < 0 || value > YPluginEditorWindow::MaximalSize)
        return 0;
    return static_cast<int32_t>(std::lround(value));
}

} // namespace

YString YAudioPlugin::DefaultSizeKey() const
{
    return YString("DefaultSize") + GetName();
}

YEditorSize YAudioPlugin::ReadDefaultSize()
{
    YXmlItem configuration;
    YLoadGlobalConfiguration(configuration);
    // HasAttribute also remembers the attribute it found, and GetCachedAttribute below returns
    // that one, so no other lookup may come between them.
    if (!configuration.HasAttribute(DefaultSizeKey()))
        return YEditorSize{0, 0};
    const YString text = configuration.GetCachedAttribute();
    double width = 0, height = 0;
    const char* const patterns[] = {"{0},{1}", "{0};{1}"};
    for (const char* pattern : patterns) {
        // Reset for each pattern, so that a width read by a failed first attempt cannot be
        // combined with a height from the second.
        width = 0;
        height = 0;
        YFormatScanner(YString(pattern), text).ArgDouble(width).ArgDouble(height);
        if (width > 0 && height > 0)
            break;
    }
    const YEditorSize size{Rounded(width), Rounded(height)};
    // A size counts only when both sides are positive after rounding; 0.4 by 600 gives {0, 0}.
    // ShowEditor tests just the width and relies on this.
    return size.width > 0 && size.height > 0 ? size : YEditorSize{0, 0};
}

void YAudioPlugin::WriteDefaultSize(const YEditorSize& size)
{
    YXmlItem configuration;
    // The whole configuration is loaded, changed in one attribute and saved again, so the other
    // entries survive. The comma in the format matches the first pattern ReadDefaultSize tries.
    YLoadGlobalConfiguration(configuration);
    configuration.SetAttribute(DefaultSizeKey(), YFormat(YString("{0.6},{1.6}"))
                                                     .ArgDouble(size.width)
                                                     .ArgDouble(size.height)
                                                     .GetString());
    YSaveGlobalConfiguration(configuration);
}

void YAudioPlugin::SetDefaultSizeToCurrent()
{
    if (!editorWindow)
        return;
    const YPoint size = editorWindow->GetSize();
    WriteDefaultSize(YEditorSize{size.x, size.y});
}

void YAudioPlugin::SetDefaultSettingsToCurrent()
{
    YXmlItem configuration;
    YLoadGlobalConfiguration(configuration);
    YXmlItem settings(kSettings);
    YStoreRecord record{true, &settings};
    // The record's flag picks the direction of Store: true writes the plug-in's state into the
    // item, false in LoadDefaultSettings reads it back.
    Store(record);
    YMemoryStream stream;
    settings.SaveToCompressedStream(stream, YString(kEncoding));
    YXmlItem* stored = configuration.GetOrAddSubItem(YString(kDefaultSettings));
    // The entry may hold an earlier state, which must be gone before the new text is put in.
    stored->ClearChildren();
    stored->ClearAttributes();
    stored->EncodeStreamToText(stream, false);
    YSaveGlobalConfiguration(configuration);
}

bool YAudioPlugin::LoadDefaultSettings()
{
    return YEntryGuard("YAudioPlugin::LoadDefaultSettings", false, [&] {
        YXmlItem configuration;
        YLoadGlobalConfiguration(configuration);
        YXmlItem* stored = configuration.FindSubItem(YString(kDefaultSettings));
        // No saved defaults: the plug-in keeps its present state and the caller gets false, which
        // is also the fallback handed to the guard.
        if (stored == nullptr)
            return false;
        YMemoryStream bytes;
        stored->DecodeTextToStream(bytes, false);
        // Decoding has just written to the stream, and the load has to begin at its first byte.
        bytes.Seek(0, YStream::FromStart);
        YXmlItem settings;
        settings.LoadFromCompressedStream(bytes);
        YStoreRecord record{false, &settings};
        Store(record);
        return true;
    });
}
