/*
 * Answers a style's resource, geometry and colour queries from tables that the definition loader
 * fills, while borders and caption heights come from the derived style. A package has to be in
 * place before the configuration methods run, since they read and write its index. Changed
 * settings go into that index first and reach the tables only when LoadDefinition runs again. For
 * drawing, PrepareControl settles a control's inversion flag from its ancestors, and GetColor
 * later combines that flag with the control's own one and the draw state.
 */
#include "framework/styles/YBaseStyle.h"

#include "framework/core/YException.h"
#include "framework/core/YRounding.h"
#include "framework/core/YStringUtilities.h"
#include "framework/module/YResourcePackage.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr const char* ScaleXAttribute = "ResizeX";
constexpr const char* ScaleYAttribute = "ResizeY";
constexpr double DefaultScale = 1.0;

YString MainColorAttribute(int32_t index)
{
    return YString("maincolor") + YString::FromInt64(index);
}

// HasAttribute must come first, because GetCachedAttribute takes no name and returns what that
// lookup found. The number is passed on as written; LoadDefinition holds it to the valid range
// later.
double ReadScale(YXmlItem& configuration, const char* name)
{
    return configuration.HasAttribute(name) ? YString::ToDouble(configuration.GetCachedAttribute())
                                            : DefaultScale;
}

bool HasTypeRow(int32_t type)
{
    return type >= 0 && type < YControlTypeCount;
}

// The pointer refers to an entry of the style's own array, so callers must not delete it. An index
// below zero or past the end gives null.
template <class Item, size_t Count>
Item* TableEntry(Item (&table)[Count], int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < Count ? &table[index] : nullptr;
}

// The product is formed in double, so a large length cannot overflow before it is held to the
// range. A length of 10 at scale 1.25 gives 12.5 and returns 12.
int32_t Scaled(int32_t length, double scale)
{
    return YTruncatedWithin(static_cast<double>(length) * scale, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max());
}
} // namespace

YBaseStyle::YBaseStyle() = default;

YBaseStyle::~YBaseStyle() = default;

// The reference holds only until the next LoadResources, which destroys the package behind it.
YResourcePackage& YBaseStyle::GetResources()
{
    if (resources == nullptr)
        YThrow("Style resources have not been loaded.", YException::NotInitialized);
    return *resources;
}

void YBaseStyle::LoadResources(YStream& input)
{
    // The new package is read completely before it replaces the old one, so a stream that raises
    // leaves the previous resources in place.
    auto package = std::make_unique<YResourcePackage>();
    package->ReadFromStream(input);
    // The tables still hold values from the earlier package until LoadDefinition reads this one.
    resources = std::move(package);
}

namespace
{
YBaseStyle::ConfigurationWindow& InstalledConfigurationWindow()
{
    // One slot shared by all style objects, which is why the window receives the style it is to
    // configure.
    static YBaseStyle::ConfigurationWindow window = nullptr;
    return window;
}
} // namespace

void YBaseStyle::SetConfigurationWindow(ConfigurationWindow window)
{
    InstalledConfigurationWindow() = window;
}

bool YBaseStyle::ShowConfigurationWindow(YControl* owner)
{
    ConfigurationWindow window = InstalledConfigurationWindow();
    return window != nullptr && window(*this, owner);
}

void YBaseStyle::SaveResources(YStream& output)
{
    GetResources().Write(output);
}

void YBaseStyle::ApplyConfiguration(YXmlItem& configuration)
{
    YXmlItem& root = GetResources().index;
    for (int32_t i = 0; i < MainColorCount; ++i)
    {
        const YString name = MainColorAttribute(i);
        if (configuration.HasAttribute(name))
            root.SetAttribute(name, configuration.GetCachedAttribute());
    }
    // Unlike the colours, the scales are written in any case: a configuration without them resets
    // the package to 1.0 instead of keeping its earlier value.
    root.SetAttributeDouble(ScaleXAttribute, ReadScale(configuration, ScaleXAttribute));
    root.SetAttributeDouble(ScaleYAttribute, ReadScale(configuration, ScaleYAttribute));
}

void YBaseStyle::GetConfiguration(YXmlItem& configuration)
{
    YXmlItem& root = GetResources().index;
    for (int32_t i = 0; i < MainColorCount; ++i)
    {
        const YString name = MainColorAttribute(i);
        configuration.SetAttribute(name, root.GetRequiredAttribute(name));
    }
    // The scales come from the members, not from the index, so they are the clamped values in use.
    // After ApplyConfiguration with ResizeX 3.0 this still reports the old scale, and 2.0 once
    // LoadDefinition has run.
    configuration.SetAttributeDouble(ScaleXAttribute, scaleX);
    configuration.SetAttributeDouble(ScaleYAttribute, scaleY);
}

YBitmap* YBaseStyle::GetIcon(int32_t icon, YControl*, uint32_t)
{
    return TableEntry(icons, icon);
}

YBitmap* YBaseStyle::GetBitmap(int32_t bitmap, YControl*, uint32_t)
{
    return TableEntry(bitmaps, bitmap);
}

YFont* YBaseStyle::GetFont(int32_t font, YControl*, uint32_t)
{
    return TableEntry(fonts, font);
}

YCursor* YBaseStyle::GetCursor(int32_t cursor)
{
    return TableEntry(cursors, cursor);
}

float YBaseStyle::StateAlphaFactor(uint32_t drawState) const
{
    float factor = 1.0f;
    // States combine by multiplication: with a disabled factor of 0.5 and a focused factor of 0.8,
    // a focused control without the enabled bit gets 0.4.
    if ((drawState & YDrawStateEnabled) == 0)
        factor = stateFactors[DisabledFactor];
    if ((drawState & YDrawStateFocused) != 0)
        factor *= stateFactors[FocusedFactor];
    if ((drawState & YDrawStateHighlighted) != 0)
        factor *= stateFactors[HighlightedFactor];
    if ((drawState & YDrawStateClicked) != 0)
        factor *= stateFactors[ClickedFactor];
    return factor;
}

YColor& YBaseStyle::GetColor(YColor& colour, int32_t index, YControl* control, uint32_t drawState)
{
    const YColor* entry = TableEntry(colors, index);
    colour = entry != nullptr ? *entry : YColor();
    // Without a control the plain table colour is returned, and drawState has no effect.
    if (control == nullptr)
        return colour;
    const uint32_t alpha = YScaleAlpha(colour.Alpha(), StateAlphaFactor(drawState));
    colour.value = (colour.value & 0x00FFFFFFu) | (alpha << 24);
    // Two set flags cancel out, so a control that toggles itself under an inverting parent shows
    // its normal colours.
    if (index >= 0 && index < YStdColorInvertibleCount &&
        control->GetFlag(StyleInversionFlag) != control->GetFlag(OwnInversionFlag))
    {
        uint32_t hue = 0, saturation = 0, brightness = 0;
        colour.GetHSV(hue, saturation, brightness);
        // A brightness of 200 becomes 55; hue and saturation stay as they were.
        colour.SetHSV(hue, saturation, 255 - brightness);
    }
    return colour;
}

// Values were already scaled on loading where MetricNames asks for it, so passing such a result
// through ScaleX or ScaleY would scale it twice.
int32_t YBaseStyle::GetMetric(int32_t metric)
{
    const int32_t* entry = TableEntry(metrics, metric);
    return entry != nullptr ? *entry : 0;
}

uint8_t YBaseStyle::GetTextShadowAlpha(YControl& control)
{
    const int32_t type = control.GetControlType();
    return HasTypeRow(type) ? typeBytes[type].textShadowAlpha : YStyle::GetTextShadowAlpha(control);
}

void YBaseStyle::GetControlBorders(YControl& control, int32_t borderSet, int32_t& x, int32_t& y)
{
    // The border set plays no part here, so the outer and inner content rectangles of a frameless
    // control coincide.
    if (control.IsFrameless())
    {
        x = GetMetric(YMetricWindowBorderSizeX);
        y = GetMetric(YMetricWindowBorderSizeY);
        return;
    }
    GetBorders(control.GetControlType(), borderSet, x, y);
}

void YBaseStyle::SetCaptionTop(YControl& control, YRect& rect)
{
    if (control.GetCaptionType() != YCaptionNone)
        rect.top = GetCaptionHeight(control.GetControlType(), control.GetCaptionType(), control.IsFrameless());
}

int32_t YBaseStyle::AddBorders(YControl& control, bool vertical, int32_t size)
{
    int32_t x = 0, y = 0;
    GetControlBorders(control, 0, x, y);
    return size + 2 * (vertical ? y : x);
}

int32_t YBaseStyle::RemoveBorders(YControl& control, bool vertical, int32_t size)
{
    int32_t x = 0, y = 0;
    GetControlBorders(control, 0, x, y);
    return size - 2 * (vertical ? y : x);
}

void YBaseStyle::GetContentRects(YControl& control, YRect& outer, YRect& inner)
{
    const int32_t width = control.GetCurrentWidth();
    const int32_t height = control.GetCurrentHeight();
    int32_t x = 0, y = 0;
    GetControlBorders(control, 0, x, y);
    // Right and bottom edges are inclusive: a width of 100 with a border of 4 gives 4 to 95, which
    // is 92 pixels.
    outer = YRect{x, y, width - 1 - x, height - 1 - y};
    SetCaptionTop(control, outer);
    GetControlBorders(control, 1, x, y);
    inner = YRect{x, y, width - 1 - x, height - 1 - y};
    SetCaptionTop(control, inner);
}

bool YBaseStyle::IsInCaption(YControl& control, int32_t, int32_t y)
{
    if (control.GetCaptionType() != YCaptionNone)
        return y < GetCaptionHeight(control.GetControlType(), control.GetCaptionType(), false);
    int32_t borderX = 0, borderY = 0;
    GetBorders(control.GetControlType(), 1, borderX, borderY);
    return y < borderY;
}

void YBaseStyle::GetMinimalContentSize(YControl& control, int32_t& width, int32_t& height)
{
    const int32_t type = control.GetControlType();
    if (!HasTypeRow(type))
    {
        width = height = 0;
        return;
    }
    int32_t x = 0, y = 0;
    GetControlBorders(control, 0, x, y);
    width = minimalSizes[type].width - 2 * x;
    height = minimalSizes[type].height - 2 * y;
}

void YBaseStyle::GetDefaultSize(YControl& control, int32_t& width, int32_t& height)
{
    const int32_t type = control.GetControlType();
    if (!HasTypeRow(type))
    {
        width = height = 0;
        return;
    }
    // Default sizes were scaled on loading but minimal sizes were not, so the minimum can win at a
    // small scale: 100 at 0.8 is 80, and a minimum of 90 then gives 90.
    width = std::max(minimalSizes[type].width, defaultSizes[type].width);
    height = std::max(minimalSizes[type].height, defaultSizes[type].height);
}

void YBaseStyle::GetCollapsedSize(YControl& control, int32_t& width, int32_t& height)
{
    width = 0;
    if (control.GetCaptionType() != YCaptionNone)
    {
        height = GetCaptionHeight(control.GetControlType(), control.GetCaptionType(), control.IsFrameless());
        return;
    }
    int32_t borderX = 0, borderY = 0;
    GetBorders(control.GetControlType(), 1, borderX, borderY);
    height = 2 * borderY;
}

int32_t YBaseStyle::ScaleX(int32_t length)
{
    return Scaled(length, scaleX);
}

int32_t YBaseStyle::ScaleY(int32_t length)
{
    return Scaled(length, scaleY);
}

void YBaseStyle::GetFrameSize(YControl& control, int32_t contentWidth, int32_t contentHeight, int32_t& width,
                              int32_t& height, int32_t borderSet)
{
    int32_t x = 0, y = 0;
    GetControlBorders(control, borderSet, x, y);
    width = contentWidth + 2 * x;
    // The caption band stands in for the top border, so only the bottom one is added. Content 100
    // high with a caption of 24 and a border of 4 gives 128, against 108 without a caption.
    if (control.GetCaptionType() != YCaptionNone)
        height = GetCaptionHeight(control.GetControlType(), control.GetCaptionType(), control.IsFrameless()) + y +
                 contentHeight;
    else
        height = contentHeight + 2 * y;
}

void YBaseStyle::PrepareControl(YControl& control)
{
    bool inverted = false;
    // The walk starts at the control itself and stops at the first type that decides. A type
    // outside the table counts as off and ends the walk too; if nobody decides up to the root, the
    // control is not inverted. The flag is a stored result, so it must be set again after a change
    // of parent or of the modes.
    for (YControl* item = &control; item != nullptr; item = item->GetParent())
    {
        const int32_t type = item->GetControlType();
        const uint8_t mode = HasTypeRow(type) ? typeBytes[type].inversionMode : InversionOff;
        if (mode == InversionOff || mode == InversionOn)
        {
            inverted = mode == InversionOn;
            break;
        }
    }
    control.SetFlag(StyleInversionFlag, inverted);
}

bool YBaseStyle::PreviewEvent(YControl&, YEventBase&)
{
    return false;
}

// PrepareControl leaves nothing behind but a flag on the control, so there is nothing to undo
// here.
void YBaseStyle::ReleaseControl(YControl&) {}
