// libFuzzer target for the stored forms of the graph editors: every byte
// string parsed as XML and handed, as the root and as each of its first
// children, to the loaders of envelopes, envelope presets, signal
// generators, step-sequence presets, area sets and analyser settings (the generator, whose load renders
// its table, from the root only). Each loads or throws
// YException without a crash or sanitizer report, and what it accepted lies
// inside its ranges: envelope points inside the range and ascending, step
// counts inside the 32 values, area rows and heights inside the editor's.
// links: YEditors YDSP YIO
// corpus: graphdocuments
#include "framework/core/YException.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeXml.h"
#include "framework/dsp/YSignalGenerator.h"
#include "framework/dsp/YSpectralAnalyzerSettings.h"
#include "framework/editors/YAreaSet.h"
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/editors/YStepSequence.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckEnvelope(const YEnvelope& e)
{
    Require(e.PointCount() <= YEnvelopeMaximumPoints);
    for (int32_t i = 0; i < e.PointCount(); ++i) {
        const YEnvelopePoint& p = e.points[i];
        Require(p.x >= e.xMin && p.x <= e.xMax && p.y >= e.yMin && p.y <= e.yMax);
        Require(std::fabs(p.c) <= 1 && std::fabs(p.cx) <= 1);
        Require(i == 0 || p.x >= e.points[i - 1].x);
    }
}

template <typename Body>
void Guarded(Body&& body)
{
    try {
        body();
    } catch (const YException&) {
    }
}

void LoadAll(YXmlItem& item, bool withGenerator)
{
    Guarded([&] {
        YEnvelope envelope;
        YSerializeEnvelope(envelope, item, false);
        CheckEnvelope(envelope);
    });
    Guarded([&] {
        // A preset keeps the envelope's ranges and clamps the points into them.
        YEnvelopeGraph graph;
        graph.GetEnvelope().yMin = -1;
        graph.LoadPreset(item);
        CheckEnvelope(graph.GetEnvelope());
        Require(graph.GetEnvelope().yMin == -1 && graph.GetEnvelope().xMax == 1);
    });
    if (withGenerator) {
        Guarded([&] {
            // A fresh generator for every input: a load keeps what the
            // document leaves out, so one kept between inputs would judge
            // each input on what the earlier ones left behind.
            YSignalGenerator generator;
            generator.Load(item);
            Require(generator.stepCount >= 1 && generator.stepCount <= YSignalGeneratorMaxSteps);
            CheckEnvelope(generator.envelope);
            for (int32_t i = 0; i <= YSignalGeneratorTableSize; i += 128)
                Require(std::isfinite(generator.Table()[i]));
        });
    }
    Guarded([&] {
        int32_t count = 8;
        float values[YStepSequenceMaxSteps] = {};
        YStepSequence sequence(&count, values);
        sequence.LoadPreset(item);
        Require(count >= YStepSequenceMinSteps && count <= YStepSequenceMaxSteps);
        for (float v : values)
            Require(v >= -1 && v <= 1);
    });
    Guarded([&] {
        YAreaSet set;
        set.Serialize(item, false);
        Require(set.rowHeight >= YAreaSet::MinimumRowHeight && set.rowHeight <= YAreaSet::MaximumRowHeight);
        for (const YArea& a : set.areas)
            Require(a.row >= 0 && a.row <= YArea::MaximumRow && a.height >= 1 && a.height <= YArea::MaximumHeight);
    });
    Guarded([&] {
        YSpectralAnalyzerSettings settings;
        YColor colours[5];
        YSerializeSpectralAnalyzerSettings(settings, colours, item, false);
        CheckEnvelope(settings.prefiltering);
        Require(std::isfinite(settings.slope) && std::isfinite(settings.gain) && std::isfinite(settings.smoothness));
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    YMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    YXmlItem root;
    try {
        if (!root.Load(stream))
            return 0;
    } catch (const YException&) {
        return 0;
    }
    LoadAll(root, true);
    for (int32_t i = 0; i < root.GetSubItemCount() && i < 8; ++i)
        LoadAll(*root.GetSubItem(i), false);
    return 0;
}
