// Sound matching (the samples most like a seed, best first, grouped by drum class for the
// drums preset) and the built-in smart collections.
#include "ui/library/LibraryBrowserViewModel.h"

#include "library/SampleNameWords.h"

#include <algorithm>
#include <cmath>
#include <utility>

using ovra::library::makeMatchFeatures;
using ovra::library::matchScore;
using ovra::library::nameSuggestsVocal;

namespace ovra::ui::libraryui
{
namespace
{
// Keeps a candidate's score beside its record, so that sorting does not compute it again.
struct ScoredCandidate
{
    double score = 0.0;
    library::LibraryStore::Record record;
};

struct MatchGroupDefinition
{
    const char* label;
    const char* classWord;
};
// The order here is the order of the groups on screen, and matchGroupOf returns indices into it.
// It tests the first three and falls back to index 3, so percs must stay last; a new group also
// needs the loop bounds and the groups array in matchRows changed.
constexpr MatchGroupDefinition matchGroups[] = {
    {"Kicks", "kick"}, {"Hihats", "hat"}, {"Snares", "snare"}, {"Percs", "perc"}};

// The group of a drum result: kick, hat or snare by its stored class, everything else perc.
int matchGroupOf(const library::LibraryStore::Record& record)
{
    if (record.sampleClass)
        for (int g = 0; g < 3; ++g)
            if (*record.sampleClass == matchGroups[g].classWord)
                return g;
    // A record with no stored class ends up here too.
    return 3;
}

// The file name of a path alone ("\" read as "/"), so that a vocal word in a folder's name
// does not count.
juce::String fileNameOfPath(const juce::String& path)
{
    const auto slashed = path.replaceCharacter('\\', '/');
    // A path without any slash comes back whole; Vocals\kick.wav gives kick.wav.
    return slashed.fromLastOccurrenceOf("/", false, false);
}

LibraryBrowserViewModel::BuiltInCollection builtIn(const char* id, const char* name,
                                                   std::vector<juce::String> classes, bool tonal, bool vocal,
                                                   std::vector<LibraryBrowserViewModel::BuiltInCollection> children)
{
    return {id, name, std::move(classes), tonal, vocal, std::move(children)};
}
} // namespace

// Drops the search text and the tempo, key and duration bounds, while strictKey and includeLoops
// carry over from earlier use. Seed and preset are both set before the one reload, and listeners
// are told last, once the rows are rebuilt.
void LibraryBrowserViewModel::startMatch(const library::LibraryStore::Record& seed, int preset)
{
    mSearchText.clear();
    mBpmMin.reset();
    mBpmMax.reset();
    mKeyPc.reset();
    mKeyMode.reset();
    mDurMin.reset();
    mDurMax.reset();
    mMatchSeed = seed;
    mMatchSettings.preset = preset;
    reloadRows();
    notifyListeners();
}

// Ends the match but does not bring back the filters that startMatch cleared.
void LibraryBrowserViewModel::clearMatch()
{
    if (!mMatchSeed)
        return;
    mMatchSeed.reset();
    reloadRows();
    notifyListeners();
}

void LibraryBrowserViewModel::setStrictKey(bool strict)
{
    if (strict == mMatchSettings.strictKey)
        return;
    mMatchSettings.strictKey = strict;
    // The choice is stored even without a seed and takes effect at the next match; until then the
    // rows do not need rebuilding.
    if (!mMatchSeed)
        return;
    reloadRows();
    notifyListeners();
}

void LibraryBrowserViewModel::setIncludeLoops(bool include)
{
    if (include == mMatchSettings.includeLoops)
        return;
    // Unlike strictKey, this setting also goes into the prefilter in matchRows, so it changes
    // which candidates are fetched as well as being handed to the scoring.
    mMatchSettings.includeLoops = include;
    if (!mMatchSeed)
        return;
    reloadRows();
    notifyListeners();
}

// Works in stages: the store narrows the candidates, each is scored against the seed, the best are
// kept, and these become rows, flat or under group headers. Without a store or candidates no row
// is added.
void LibraryBrowserViewModel::matchRows(const library::LibraryStore::Record& seed, const library::MatchOptions& settings, int depth)
{
    if (mStore == nullptr)
        return;
    library::LibraryStore::MatchPrefilter prefilter;
    prefilter.excludeId = seed.id;
    // The window reaches from half to double the seed's tempo with 6 percent to spare: 120 gives
    // 56.4 to 254.4. A seed with no tempo, or one of 1 or less, sets no tempo bounds.
    if (seed.bpm && *seed.bpm > 1.0)
    {
        prefilter.bpmMin = 0.5 * *seed.bpm * 0.94;
        prefilter.bpmMax = (*seed.bpm + *seed.bpm) * 1.06;
    }
    prefilter.includeLoops = settings.includeLoops;
    prefilter.scope = settings.preset == Drums           ? library::LibraryStore::MatchPrefilter::Scope::Drums
                      : settings.preset == KeyCompatible ? library::LibraryStore::MatchPrefilter::Scope::Tonal
                                                         : library::LibraryStore::MatchPrefilter::Scope::Any;
    auto candidates = mStore->queryMatchCandidates(prefilter);
    if (candidates.empty())
        return;

    const auto seedFeatures = makeMatchFeatures(seed);
    std::vector<ScoredCandidate> scored;
    scored.reserve(candidates.size());
    for (auto& candidate : candidates)
    {
        // The score must be taken before the record is moved into the list.
        const double score = matchScore(seedFeatures, makeMatchFeatures(candidate), settings);
        // A damaged row's analysis may score NaN, which orders against nothing: it goes last.
        scored.push_back({std::isfinite(score) ? score : -1.0, std::move(candidate)});
    }
    // Stable, so that equal scores keep the order in which the store returned them.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const ScoredCandidate& a, const ScoredCandidate& b) { return a.score > b.score; });
    // The cut comes before the grouping: the limit is shared by the four drum groups, and one
    // whose samples all score too low does not appear.
    scored.resize(std::min(scored.size(), maxMatchRows));

    const auto appendSample = [this](library::LibraryStore::Record record, int rowDepth)
    {
        Row row;
        row.kind = RowKind::Sample;
        row.depth = rowDepth;
        row.record = std::move(record);
        mRows.push_back(std::move(row));
    };

    if (settings.preset != Drums)
    {
        for (auto& result : scored)
            appendSample(std::move(result.record), depth);
        return;
    }
    std::vector<library::LibraryStore::Record> groups[4];
    // Going through the sorted list in order leaves each group sorted best first as well.
    for (auto& result : scored)
    {
        const int g = matchGroupOf(result.record);
        groups[g].push_back(std::move(result.record));
    }
    for (int g = 0; g < 4; ++g)
    {
        if (groups[g].empty())
            continue;
        Row row;
        row.kind = RowKind::MatchGroup;
        row.label = matchGroups[g].label;
        row.nodeRef = matchGroups[g].classWord;
        // The header carries the count even while the group is closed and its samples are not
        // listed.
        row.count = static_cast<int>(groups[g].size());
        row.depth = depth;
        row.expandable = true;
        // The key is made from the row, so the fields that identify it are filled in before this
        // call.
        row.expanded = isExpanded(nodeKey(row));
        // Read out now because the row is moved away on the next line.
        const bool open = row.expanded;
        mRows.push_back(std::move(row));
        if (open)
            for (auto& record : groups[g])
                appendSample(std::move(record), depth + 1);
    }
}

// The table is built at the first call and shared afterwards. An entry's id becomes its row's
// nodeRef and its name the label. Entries without classes or flags, such as Drums, merely hold
// children.
const std::vector<LibraryBrowserViewModel::BuiltInCollection>& LibraryBrowserViewModel::builtInCollections()
{
    static const std::vector<BuiltInCollection> table{builtIn(
        "sc", "Smart Collections", {}, false, false,
        {builtIn("sc/drums", "Drums", {}, false, false,
                 {builtIn("sc/drums/kick", "Kicks", {"kick"}, false, false, {}),
                  builtIn("sc/drums/hat", "Hihats", {"hat"}, false, false, {}),
                  builtIn("sc/drums/snare", "Snares", {"snare"}, false, false, {}),
                  builtIn("sc/drums/perc", "Percs", {"perc"}, false, false, {})}),
         builtIn("sc/melodic", "Melodic", {}, true, false, {}),
         builtIn("sc/loops", "Loops", {"loop"}, false, false, {}),
         builtIn("sc/vocals", "Vocals", {}, false, true, {})})};
    return table;
}

// Adds each entry's own row, then its children through recursion, then its samples, all one level
// deeper. The recursion ends with the table's empty child lists.
void LibraryBrowserViewModel::builtInCollectionRows(const std::vector<BuiltInCollection>& entries, int depth)
{
    for (const auto& entry : entries)
    {
        Row row;
        row.kind = RowKind::BuiltIn;
        row.label = entry.name;
        row.nodeRef = entry.id;
        row.depth = depth;
        row.expandable = true;
        row.expanded = isExpanded(nodeKey(row));
        const bool open = row.expanded;
        mRows.push_back(std::move(row));
        // A closed entry runs no query, and its children are not visited.
        if (!open)
            continue;
        builtInCollectionRows(entry.children, depth + 1);
        if (entry.vocal)
        {
            vocalRows(depth + 1);
        }
        else if (entry.tonal || !entry.classes.empty())
        {
            auto query = sortedQuery();
            query.classes = entry.classes;
            // Classes and the tonal flag go into the same query: Loops sets just the class,
            // Melodic just the flag.
            query.tonalOnly = entry.tonal;
            runQuery(query, depth + 1);
        }
    }
}

// Selects in two steps: the store returns records by name words or by the vocal class, then each
// one is checked again here.
void LibraryBrowserViewModel::vocalRows(int depth)
{
    if (mStore == nullptr)
        return;
    auto query = sortedQuery();
    query.nameWords = {"vocal", "vox", "acapella", "accapella", "adlib"};
    query.orClass = "vocal";
    for (auto& record : mStore->queryRecords(query))
    {
        const bool vocalClass = record.sampleClass && *record.sampleClass == "vocal";
        // The stored class is enough by itself. Otherwise the file name alone decides: Vocal
        // Pack/kick.wav is judged as kick.wav.
        if (!vocalClass && !nameSuggestsVocal(fileNameOfPath(record.path)))
            continue;
        Row row;
        row.kind = RowKind::Sample;
        row.depth = depth;
        row.record = std::move(record);
        mRows.push_back(std::move(row));
    }
}
} // namespace ovra::ui::libraryui
