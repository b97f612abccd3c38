// Finding a parameter by the identifier other parts of the state use for
// it, including identifiers older versions wrote.

#include "framework/core/YAccentFolding.h"
#include "framework/core/YStringUtilities.h"
#include "framework/plugin/YAudioPlugin.h"

namespace {

const char* const LegacyBandPrefix = "Band 1 ";
constexpr uint32_t BucketMask = 31;

} // namespace

void YAudioPlugin::BuildNameIndex()
{
    nameIndexBuilt = true;
    for (std::vector<NameEntry>& bucket : nameBuckets)
        bucket.clear();
    nameEntryCount = 0;
    for (int32_t i = 0; i < parameterTotal; ++i) {
        YString id = GetParameterID(i);
        std::vector<NameEntry>& bucket = nameBuckets[id.HashNoCase() & BucketMask];
        auto at = bucket.begin();
        while (at != bucket.end() && YStringUtil::Compare(at->identifier, id) < 0)
            ++at;
        bucket.insert(at, NameEntry{id, i});
        ++nameEntryCount;
    }
}

int32_t YAudioPlugin::FindName(const YString& text) const
{
    const std::vector<NameEntry>& bucket = nameBuckets[text.HashNoCase() & BucketMask];
    size_t low = 0;
    size_t high = bucket.size();
    while (low < high) {
        size_t middle = (low + high) / 2;
        int32_t c = YStringUtil::Compare(bucket[middle].identifier, text);
        if (c == 0)
            return bucket[middle].index;
        if (c < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return -1;
}

int32_t YAudioPlugin::FindParameterName(const YString& text)
{
    if (text.IsEmpty())
        return -1;
    if (!nameIndexBuilt)
        BuildNameIndex();
    const int32_t found = FindName(text);
    return found >= 0 ? found : FindName(YString(LegacyBandPrefix) + text);
}

int32_t YAudioPlugin::TranslateParameterName(const YString& text)
{
    if (text.IsEmpty())
        return 0;
    const int32_t found = FindParameterName(text);
    if (found >= 0)
        return found;
    int32_t best = 0;
    int32_t bestScore = 0;
    for (int32_t i = 1; i < parameterTotal; ++i) {
        int32_t score = YString::MatchScore(text, GetParameterID(i));
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}
