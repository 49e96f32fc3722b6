/*
 * Sorts a flat list of candidate controls into the picker's four sections, each made of titled
 * groups. The scope text decides the section and group, the search then drops entries that do not
 * match, and the survivors are filed and finally sorted. A group is created only when an entry
 * reaches it, so a search leaves no empty groups, though all four sections remain.
 */
#include "ui/settings/MacroTargetPickerBuilder.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace ovra::ui
{
namespace
{
using Model = MacroTargetPickerModel;

// The number after a prefix at the start of the scope, when the rest is digits alone.
std::optional<int> numberAfter(const juce::String& scope, const juce::String& prefix)
{
    // "pad.12" gives 12 for the prefix "pad.", while "pad.", "pad.x" and "pad.-1" give nothing.
    if (!scope.startsWith(prefix))
        return std::nullopt;
    const auto rest = scope.substring(prefix.length());
    if (rest.isEmpty() || !rest.containsOnly("0123456789"))
        return std::nullopt;
    return rest.getIntValue();
}

bool isStripParameter(const juce::String& id)
{
    static const juce::StringArray ids{"stripGain",  "stripEqHi", "stripEqHiMid", "stripEqLoMid",
                                       "stripEqLow", "stripComp", "stripFader"};
    return ids.contains(id);
}

bool isFilterBypass(const juce::String& id)
{
    return id == "ssm2044Bypass" || id == "chebyshevBypass" || id == "multiFilterBypass";
}

juce::String withoutGroupPrefix(const juce::String& label, const juce::String& groupTitle)
{
    // The trailing space keeps numbers apart: the title "Pad 1" shortens "Pad 1 Decay" to "Decay"
    // but leaves "Pad 10 Decay" whole.
    const auto prefix = groupTitle + " ";
    return label.startsWith(prefix) ? label.substring(prefix.length()).trim() : label;
}

struct Placement
{
    int section = Model::other;
    juce::String groupTitle;
    int sortKey = 0;
    bool flat = false;
};
} // namespace

MacroTargetPickerModel buildMacroTargetPickerModel(const std::vector<Model::Candidate>& candidates,
                                                   const juce::String& query,
                                                   const std::function<juce::String(int64_t)>& describeEffect)
{
    Model model;
    // Sections are later indexed by Model::pads, mixer, effects and other, so the order of these
    // titles has to agree with those constants.
    for (const char* title : {"Pads", "Mixer", "Effects", "Other"})
        model.sections.push_back({title, {}});
    const auto search = query.toLowerCase().trim();
    // Keyed by scope, so describeEffect runs once for an effect however many controls it has.
    std::map<juce::String, juce::String> effectTitles;
    // Each section's groups by title (exact comparison), as positions in its list.
    std::array<std::map<juce::String, size_t>, 4> groupIndex;

    for (const auto& candidate : candidates)
    {
        Model::Entry entry;
        entry.fullLabel = candidate.label;
        entry.address = ControlAddress::stable(candidate.scope, candidate.id);
        entry.address.family = ControlFamily::button;
        entry.address.slot = -1;

        Placement where;
        // Pad scopes count from 0 and titles from 1, so "pad.0" becomes "Pad 1" with sort key 0.
        // Group numbers are shown as they are: "group.2" becomes "Group 2" with key 1002. With
        // Master at 2000, the Mixer section lists pads, then groups, then Master.
        if (const auto pad = numberAfter(candidate.scope, "pad."))
        {
            where = {isStripParameter(candidate.id) ? Model::mixer : Model::pads,
                     "Pad " + juce::String(*pad + 1), *pad};
            entry.label = candidate.id == "pad" ? juce::String("Trigger")
                                                : withoutGroupPrefix(candidate.label, where.groupTitle);
            // Lets a search for "filter" find these controls even when their labels lack the word.
            if (isFilterBypass(candidate.id))
                entry.keywords = "filter";
        }
        else if (const auto group = numberAfter(candidate.scope, "group."))
        {
            where = {Model::mixer, "Group " + juce::String(*group), 1000 + *group};
            entry.label = withoutGroupPrefix(candidate.label, where.groupTitle);
        }
        else if (candidate.scope == "master")
        {
            where = {Model::mixer, "Master", 2000};
            entry.label = withoutGroupPrefix(candidate.label, where.groupTitle);
        }
        else if (!candidate.scope.startsWith("fx."))
        {
            where = {Model::other, "Other", 0, true};
            entry.label = candidate.label;
        }
        else
        {
            auto cached = effectTitles.find(candidate.scope);
            if (cached == effectTitles.end())
            {
                juce::String title;
                const auto number = candidate.scope.fromFirstOccurrenceOf("fx.", false, false);
                // The minus sign is allowed so that negative instance ids are looked up too.
                // Without a usable number or description, "fx.12" gets the title "Effect 12".
                if (number.isNotEmpty() && number.containsOnly("-0123456789") && describeEffect)
                    title = describeEffect(number.getLargeIntValue());
                if (title.isEmpty())
                    title = "Effect " + candidate.scope.substring(3);
                cached = effectTitles.emplace(candidate.scope, title).first;
            }
            where = {Model::effects, cached->second, 0};
            entry.label = candidate.label;
            entry.fullLabel = cached->second + " " + candidate.label;
        }
        if (entry.label.isEmpty())
            entry.label = candidate.label.isNotEmpty() ? candidate.label : candidate.id;

        // The search text is lower case already: comparing without regard to case is the
        // substring test on lower-cased texts, without making them.
        if (search.isNotEmpty())
        {
            // The group title is tested together with the short label, so "pad 3 decay" matches an
            // entry shown only as "Decay" under "Pad 3".
            const bool found = entry.label.containsIgnoreCase(search) ||
                               entry.fullLabel.containsIgnoreCase(search) ||
                               (where.groupTitle + " " + entry.label).containsIgnoreCase(search) ||
                               (entry.keywords.isNotEmpty() && entry.keywords.containsIgnoreCase(search));
            if (!found)
                continue;
        }

        auto& groups = model.sections[static_cast<size_t>(where.section)].groups;
        auto& index = groupIndex[static_cast<size_t>(where.section)];
        // Each section has its own index, so "Pad 1" can be a group in both Pads and Mixer. Within
        // a section the title is the key: two effects with the same title share one group.
        auto known = index.find(where.groupTitle);
        if (known == index.end())
        {
            // Keeps a position rather than a pointer, since push_back may move the groups in
            // memory.
            known = index.emplace(where.groupTitle, groups.size()).first;
            groups.push_back({where.groupTitle, {}, where.sortKey, where.flat});
        }
        groups[known->second].entries.push_back(std::move(entry));
    }

    for (auto& section : model.sections)
    {
        // Sorting comes last because it makes the positions in groupIndex invalid. Groups with
        // equal keys, such as all effects at 0, go by title in natural order, so "Effect 2"
        // precedes "Effect 10". Being stable, the sort leaves entries with equal labels in
        // candidate order.
        std::stable_sort(section.groups.begin(), section.groups.end(),
                         [](const Model::Group& a, const Model::Group& b)
                         {
                             if (a.sortKey != b.sortKey)
                                 return a.sortKey < b.sortKey;
                             return a.title.compareNatural(b.title, false) < 0;
                         });
        for (auto& group : section.groups)
            std::stable_sort(group.entries.begin(), group.entries.end(),
                             [](const Model::Entry& a, const Model::Entry& b)
                             { return a.label.compareNatural(b.label, false) < 0; });
    }
    return model;
}
} // namespace ovra::ui
