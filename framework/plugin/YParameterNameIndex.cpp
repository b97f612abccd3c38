// Finding a parameter by the identifier other parts of the state use for
// it, including identifiers older versions wrote.

#include "framework/core/YAccentFolding.h"
#include "framework/core/YStringUtilities.h"
#include "framework/plugin/YAudioPlugin.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const char* const LegacyBandPrefix = "Band 1 ";
constexpr uint32_t BucketMask = 31;

bool IsLetter(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

// A word of a name, folded to A-Z, and how often it occurs in it.
struct NameWord
{
    std::u16string letters;
    int64_t count;
};

// The distinct words of text (runs of ASCII letters) with their counts, so
// that a repeated word is scored once.
std::vector<NameWord> DistinctWords(const YString& text)
{
    std::vector<NameWord> words;
    std::unordered_map<std::u16string, size_t> seen;
    std::u16string key;
    const int32_t length = text.Length();
    int32_t i = 0;
    while (i < length) {
        while (i < length && !IsLetter(text.UnitAt(i)))
            ++i;
        key.clear();
        while (i < length && IsLetter(text.UnitAt(i)))
            key.push_back(YStringUtil::YAsciiUpper(text.UnitAt(i++)));
        if (key.empty())
            continue;
        auto [at, added] = seen.try_emplace(key, words.size());
        if (added)
            words.push_back(NameWord{key, 0});
        ++words[at->second].count;
    }
    return words;
}

// An identifier folded to A-Z with the positions of each letter, so that a
// word is compared only where the identifier holds its first letter. One
// object takes each identifier in turn, keeping its storage.
class FoldedIdentifier
{
public:
    void Assign(const YString& id)
    {
        const int32_t length = id.Length();
        units.resize(static_cast<size_t>(length));
        int32_t starts[LetterCount + 1] = {};
        for (int32_t j = 0; j < length; ++j) {
            units[static_cast<size_t>(j)] = YStringUtil::YAsciiUpper(id.UnitAt(j));
            if (IsLetter(units[static_cast<size_t>(j)]))
                ++starts[units[static_cast<size_t>(j)] - u'A' + 1];
        }
        for (int32_t letter = 0; letter < LetterCount; ++letter)
            starts[letter + 1] += starts[letter];
        std::copy(std::begin(starts), std::end(starts), std::begin(first));
        positions.resize(static_cast<size_t>(starts[LetterCount]));
        for (int32_t j = 0; j < length; ++j)
            if (IsLetter(units[static_cast<size_t>(j)]))
                positions[static_cast<size_t>(starts[units[static_cast<size_t>(j)] - u'A']++)] = j;
    }

    // The length of the longest prefix of word found anywhere in the
    // identifier (YString::LongestMatchAt).
    int32_t LongestPrefix(const std::u16string& word) const
    {
        const int32_t letter = word[0] - u'A';
        const size_t size = units.size();
        size_t best = 0;
        for (int32_t p = first[letter]; p < first[letter + 1] && best < word.size(); ++p) {
            const size_t j = static_cast<size_t>(positions[static_cast<size_t>(p)]);
            size_t k = 1;
            while (k < word.size() && j + k < size && units[j + k] == word[k])
                ++k;
            best = std::max(best, k);
        }
        return static_cast<int32_t>(best);
    }

private:
    static constexpr int32_t LetterCount = 26;
    std::u16string units;
    // Positions of the letters, A's first; those of letter n from first[n].
    std::vector<int32_t> positions;
    int32_t first[LetterCount + 1] = {};
};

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
    // Each parameter's YString::MatchScore with the name, from the name's
    // distinct words, each compared only where the identifier holds its
    // first letter: the work stays near one pass over the name.
    const std::vector<NameWord> words = DistinctWords(text);
    int32_t best = 0;
    int64_t bestScore = 0;
    FoldedIdentifier id;
    for (int32_t i = 1; i < parameterTotal; ++i) {
        id.Assign(GetParameterID(i));
        int64_t score = 0;
        for (const NameWord& w : words)
            score += w.count * id.LongestPrefix(w.letters);
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}
