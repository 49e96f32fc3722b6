/*
 * Feeds lists of candidates, each a scope, a parameter id and a label, to the picker's builder and
 * reads back the finished model. The builder sorts candidates into four fixed sections, groups
 * them by scope, shortens their labels and keeps those that match the search text. Effect scopes
 * get their titles from a callback that the caller passes in, and tests without an interest in
 * effects pass one that knows no names. Expected lists are written in display order, so every
 * comparison checks the sorting too.
 */
#include "ui/settings/MacroTargetPickerBuilder.h"

#include <gtest/gtest.h>

using Model = ovra::ui::MacroTargetPickerModel;
using Candidate = Model::Candidate;

namespace
{
// An empty description means the effect is unknown, in which case the builder has to make up a
// title of its own.
juce::String describeNothing(int64_t)
{
    return {};
}

std::vector<juce::String> groupTitles(const Model::Section& section)
{
    std::vector<juce::String> titles;
    for (const auto& group : section.groups)
        titles.push_back(group.title);
    return titles;
}

std::vector<juce::String> entryLabels(const Model::Group& group)
{
    std::vector<juce::String> labels;
    for (const auto& entry : group.entries)
        labels.push_back(entry.label);
    return labels;
}
} // namespace

TEST(MacroTargetPickerBuilder, SectionsGroupsAndLabels)
{
    // The order is deliberately mixed: pad.10 stands before pad.2, and odd or unknown scopes are
    // spread among the good ones. A result in the right order can thus only come from sorting.
    const std::vector<Candidate> candidates = {
        {"pad.0", "pad", "Pad 1 Trigger Button"},
        {"pad.0", "pitch", "Pad 1 Pitch"},
        {"pad.0", "stripFader", "Pad 1 Fader"},
        {"pad.10", "volume", "Pad 11 Volume"},
        {"pad.2", "volume", "Volume"},
        {"group.2", "stripGain", "Group 2 Gain"},
        {"group.10", "stripGain", "Group 10 Gain"},
        {"master", "stripFader", "Master Fader"},
        {"app", "swing", "Swing"},
        {"pad.x1", "pitch", "Odd Pitch"},
        {"pad.", "pitch", "No Number"},
        {"pad.007", "decay", "Pad 8 Decay"},
        {"mystery", "thing", ""},
    };
    const auto model = ovra::ui::buildMacroTargetPickerModel(candidates, "", describeNothing);
    ASSERT_EQ(model.sections.size(), 4u);
    EXPECT_EQ(model.sections[0].title, "Pads");
    EXPECT_EQ(model.sections[1].title, "Mixer");
    EXPECT_EQ(model.sections[2].title, "Effects");
    EXPECT_EQ(model.sections[3].title, "Other");

    const auto& pads = model.sections[Model::pads];
    // Pad scopes count from zero and titles from one, so pad.2 becomes Pad 3. Sorting goes by
    // number; as text, Pad 11 would come before Pad 3.
    EXPECT_EQ(groupTitles(pads), (std::vector<juce::String>{"Pad 1", "Pad 3", "Pad 8", "Pad 11"}));
    // The group title is cut from the front of a label and the word Button from its end, so "Pad 1
    // Trigger Button" shrinks to "Trigger". The full label stays whole. The fader of the same pad
    // is absent because strip parameters belong to the mixer section.
    EXPECT_EQ(entryLabels(pads.groups[0]), (std::vector<juce::String>{"Pitch", "Trigger"}));
    EXPECT_EQ(pads.groups[0].entries[1].address.toString(), "pad.0/pad");
    EXPECT_EQ(pads.groups[0].entries[1].address.slot, -1);
    EXPECT_EQ(pads.groups[0].entries[1].fullLabel, "Pad 1 Trigger Button");
    EXPECT_EQ(entryLabels(pads.groups[1]), (std::vector<juce::String>{"Volume"})) << "no prefix to remove";
    EXPECT_EQ(pads.groups[2].sortKey, 7) << "leading zeros count";

    const auto& mixer = model.sections[Model::mixer];
    EXPECT_EQ(groupTitles(mixer), (std::vector<juce::String>{"Pad 1", "Group 2", "Group 10", "Master"}));
    // Mixer groups share one sort range: a group scope adds 1000 to its number, which puts Group 2
    // at 1002, behind the pads. Unlike pads, group titles use the scope's number unchanged.
    EXPECT_EQ(mixer.groups[1].sortKey, 1002);
    EXPECT_EQ(entryLabels(mixer.groups[1]), (std::vector<juce::String>{"Gain"}));
    EXPECT_EQ(entryLabels(mixer.groups[3]), (std::vector<juce::String>{"Fader"}));

    const auto& other = model.sections[Model::other];
    ASSERT_EQ(other.groups.size(), 1u);
    EXPECT_TRUE(other.groups[0].flat);
    EXPECT_EQ(entryLabels(other.groups[0]),
              (std::vector<juce::String>{"No Number", "Odd Pitch", "Swing", "thing"}))
        << "a pad scope without digits alone is not a pad; an empty label shows the id";
    // A section without entries stays in the model, so the fixed section indices remain usable.
    EXPECT_TRUE(model.sections[Model::effects].groups.empty());
}

TEST(MacroTargetPickerBuilder, SearchMatchesLabelsGroupTitlesAndKeywords)
{
    std::vector<Candidate> candidates;
    for (int pad = 0; pad < 32; ++pad)
    {
        const auto scope = "pad." + juce::String(pad);
        candidates.push_back({scope, "ssm2044Bypass", "SSM Bypass"});
        candidates.push_back({scope, "chebyshevBypass", "Cheby Bypass"});
        candidates.push_back({scope, "multiFilterBypass", "Multi Bypass"});
        candidates.push_back({scope, "tune", "Tune"});
    }
    const auto filters = ovra::ui::buildMacroTargetPickerModel(candidates, "filter", describeNothing);
    size_t found = 0;
    for (const auto& group : filters.sections[Model::pads].groups)
        found += group.entries.size();
    // None of the labels contains the search word, so the hits come from keywords: 32 pads times 3
    // switches is 96, with no Tune among them.
    EXPECT_EQ(found, 96u) << "every pad's three bypass switches, by their keyword";

    // The query is trimmed and case is ignored. Pads 30 to 32 also have a 3 in their titles but
    // must not match.
    const auto tune = ovra::ui::buildMacroTargetPickerModel(candidates, "  PAD 3 TUNE ", describeNothing);
    ASSERT_EQ(tune.sections[Model::pads].groups.size(), 1u);
    EXPECT_EQ(tune.sections[Model::pads].groups[0].title, "Pad 3");
    EXPECT_EQ(entryLabels(tune.sections[Model::pads].groups[0]), (std::vector<juce::String>{"Tune"}));

    for (const auto& query : {juce::String("nothing like this"), juce::String()})
    {
        const auto model = ovra::ui::buildMacroTargetPickerModel({}, query, describeNothing);
        // Even with no candidates at all the four sections are there, each without groups.
        ASSERT_EQ(model.sections.size(), 4u);
        for (const auto& section : model.sections)
            EXPECT_TRUE(section.groups.empty());
    }
}

TEST(MacroTargetPickerBuilder, EffectGroupsAreDescribedOncePerScope)
{
    int lookups = 0;
    const auto describe = [&lookups](int64_t id) -> juce::String
    {
        ++lookups;
        return id == 1234 ? juce::String("Pad 5 FX 2 Delay") : juce::String();
    };
    const std::vector<Candidate> candidates = {{"fx.1234", "time", "Time"},
                                               {"fx.1234", "feedback", "Feedback"},
                                               {"fx.999", "mix", "Mix"},
                                               {"fx.abc", "mix", "Mix"}};
    const auto model = ovra::ui::buildMacroTargetPickerModel(candidates, "", describe);
    const auto& effects = model.sections[Model::effects];
    // Unknown effects are titled by the text after "fx.", and the groups are ordered by title, not
    // by id.
    EXPECT_EQ(groupTitles(effects),
              (std::vector<juce::String>{"Effect 999", "Effect abc", "Pad 5 FX 2 Delay"}));
    // Scope fx.1234 has two candidates but is asked once, fx.999 once and fx.abc not at all, which
    // makes 2. The check has to come before the search below, which builds a new model with the
    // same counter.
    EXPECT_EQ(lookups, 2) << "one lookup per numeric scope; a text that is no number asks nothing";
    EXPECT_EQ(effects.groups[2].entries.size(), 2u);
    // Entries are sorted by label, so Time follows Feedback. Its full label is the described title
    // plus its own label, and that is what lets the next search find it.
    EXPECT_EQ(effects.groups[2].entries[1].fullLabel, "Pad 5 FX 2 Delay Time");

    const auto search = ovra::ui::buildMacroTargetPickerModel(candidates, "delay", describe);
    EXPECT_EQ(search.sections[Model::effects].groups.size(), 1u) << "found through the full label";
}
