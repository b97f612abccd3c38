// A VST 3 controller parameter (its description and normalized value) and
// the container a controller keeps them in, looked up by index or id.
#pragma once

#include "framework/plugin/vst3/IEditController.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Steinberg::Vst {

// Holds controller parameters and converts their values between normalized, plain and text form.
// Parameter stores a ParameterInfo and the current normalized value; its text methods go through
// the virtual toPlain and toNormalized for stepped parameters and for parsing, so a subclass
// overriding those changes the text too. ParameterContainer owns the parameters in insertion order
// and keeps a second index from id to position. The pointers it returns are borrowed and last
// until removeAll or the container's destruction.
class Parameter {
public:
    Parameter() { info = ParameterInfo{}; }
    explicit Parameter(const ParameterInfo& description) : info(description), valueNormalized(description.defaultNormalizedValue) {}
    Parameter(const TChar* title, ParamID tag, const TChar* units = nullptr, ParamValue defaultValueNormalized = 0.0,
              int32 stepCount = 0, int32 flags = ParameterInfo::kCanAutomate, UnitID unitID = kRootUnitId,
              const TChar* shortTitle = nullptr)
    {
        // Zeroes the record, so the texts have no leftover characters behind their terminators.
        info = ParameterInfo{};
        info.id = tag;
        copyText(info.title, 128, title);
        copyText(info.units, 128, units);
        copyText(info.shortTitle, 128, shortTitle);
        info.stepCount = stepCount;
        info.defaultNormalizedValue = clamp01(defaultValueNormalized);
        info.flags = flags;
        info.unitId = unitID;
        valueNormalized = info.defaultNormalizedValue;
    }
    virtual ~Parameter() = default;

    const ParameterInfo& getInfo() const { return info; }
    // Once the parameter is in a container its id must stay as it was: byId is keyed by the value
    // read when it was added.
    ParameterInfo& getInfo() { return info; }

    // Clamps to 0..1; answers whether the value changed.
    virtual bool setNormalized(ParamValue value)
    {
        // Clamping before the comparison means that setting 1.5 on a parameter already at 1.0
        // reports no change.
        value = clamp01(value);
        if (value == valueNormalized)
            return false;
        valueNormalized = value;
        return true;
    }
    virtual ParamValue getNormalized() const { return valueNormalized; }

    // The value as text: the step for stepped parameters, else the normalized
    // value with the parameter's precision.
    virtual void toString(ParamValue normalized, String128 string) const
    {
        char text[64];
        // With stepCount 3, normalized 0.5 prints "2"; a continuous parameter at the default
        // precision prints "0.5000".
        if (info.stepCount > 0)
            std::snprintf(text, sizeof(text), "%d", static_cast<int>(toPlain(normalized)));
        else
            std::snprintf(text, sizeof(text), "%.*f", static_cast<int>(precision), normalized);
        copyText(string, 128, text);
    }
    virtual bool fromString(const TChar* string, ParamValue& normalized) const
    {
        if (string == nullptr)
            return false;
        std::string narrow;
        // Narrows at most 63 characters for strtod. Characters outside ASCII become '?', which
        // ends the number there instead of turning into some other digit.
        for (const TChar* c = string; *c != 0 && narrow.size() < 63; ++c)
            narrow.push_back(*c < 128 ? static_cast<char>(*c) : '?');
        char* end = nullptr;
        double value = std::strtod(narrow.c_str(), &end);
        // strtod leaves end at the start when it finds no number, and normalized is then left
        // untouched. Text after a number is ignored: "2 st" reads as 2.
        if (end == narrow.c_str())
            return false;
        normalized = toNormalized(value);
        return true;
    }
    // Stepped parameters map 0..1 onto 0..stepCount; others are plain 0..1.
    virtual ParamValue toPlain(ParamValue normalized) const
    {
        if (info.stepCount <= 0)
            return normalized;
        // Splits 0..1 into stepCount + 1 equal bands by truncation. With stepCount 3, 0.3 gives
        // 1.2 and so step 1, while 1.0 gives 4, which the next line brings back to 3.
        ParamValue step = static_cast<int32>(normalized * (info.stepCount + 1));
        return step > info.stepCount ? info.stepCount : step;
    }
    virtual ParamValue toNormalized(ParamValue plain) const
    {
        if (info.stepCount <= 0)
            return clamp01(plain);
        // Divides by stepCount, not by the number of bands, so the last step is exactly 1.0. Step
        // 2 of 3 gives 0.667, which toPlain turns back into 2.
        return clamp01(plain / info.stepCount);
    }

    int32 getPrecision() const { return precision; }
    void setPrecision(int32 digits) { precision = digits; }

protected:
    static ParamValue clamp01(ParamValue value) { return value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value; }

    ParameterInfo info;
    ParamValue valueNormalized = 0.0;
    int32 precision = 4;
};

class ParameterContainer {
public:
    // Takes ownership; a parameter whose id is already present is refused
    // (deleted) and null is answered.
    Parameter* addParameter(Parameter* parameter)
    {
        // Taking ownership first means the early return below also deletes a refused parameter.
        std::unique_ptr<Parameter> owned(parameter);
        if (owned == nullptr || byId.count(owned->getInfo().id) != 0)
            return nullptr;
        // The size before push_back is the position the new parameter will get, so this has to
        // come first.
        byId[owned->getInfo().id] = parameters.size();
        parameters.push_back(std::move(owned));
        return parameters.back().get();
    }
    // tag -1 takes the next index as id.
    Parameter* addParameter(const TChar* title, const TChar* units = nullptr, int32 stepCount = 0,
                            ParamValue defaultValueNormalized = 0.0, int32 flags = ParameterInfo::kCanAutomate,
                            int32 tag = -1, UnitID unitID = kRootUnitId, const TChar* shortTitle = nullptr)
    {
        // The automatic id can meet an explicit one: if the only parameter so far has tag 1, the
        // next automatic id is also 1 and the add answers null.
        ParamID id = tag >= 0 ? static_cast<ParamID>(tag) : static_cast<ParamID>(parameters.size());
        return addParameter(new Parameter(title, id, units, defaultValueNormalized, stepCount, flags, unitID, shortTitle));
    }
    int32 getParameterCount() const { return static_cast<int32>(parameters.size()); }
    Parameter* getParameterByIndex(int32 index) const
    {
        return index >= 0 && index < getParameterCount() ? parameters[static_cast<std::size_t>(index)].get() : nullptr;
    }
    Parameter* getParameter(ParamID id) const
    {
        auto found = byId.find(id);
        return found != byId.end() ? parameters[found->second].get() : nullptr;
    }
    void removeAll()
    {
        // Deletes every parameter, so pointers handed out earlier become invalid. byId holds
        // positions in this vector and has to be emptied with it.
        parameters.clear();
        byId.clear();
    }

private:
    // Growing the vector moves only the owning pointers, so a Parameter* handed out earlier stays
    // valid.
    std::vector<std::unique_ptr<Parameter>> parameters;
    // Positions stay right because parameters are only appended or all removed; removing a single
    // one would shift those behind it.
    std::map<ParamID, std::size_t> byId;
};

}  // namespace Steinberg::Vst
