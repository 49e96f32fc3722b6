#include "processor/PluginProcessor.h"

#include "effectcontrol/EffectsController.h"
#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "model/PadNumbering.h"
#include "model/SequencerState.h"
#include "processor/EditPublisher.h"
#include "processor/MixerStripSteps.h"
#include "project/ProjectDocument.h"

namespace ovra
{
namespace
{
using DeskTier = assignTargets::DeskTier;

// One desk position as the project keeps it: "p<n>" a pad, "g<n>" a group, "-" nothing.
juce::String deskSlotWord(bool shown, DeskTier tier, int index)
{
    if (!shown)
        return "-";
    return (tier == DeskTier::group ? "g" : "p") + juce::String(index);
}

bool deskSlotOfWord(const juce::String& word, DeskTier& tier, int& index)
{
    const auto number = word.substring(1);
    if (number.isEmpty() || !number.containsOnly("0123456789") || number.length() > 2)
        return false;
    index = number.getIntValue();
    if (word.startsWithChar('p') && isValidPadNumber(index))
    {
        tier = DeskTier::pad;
        return true;
    }
    if (word.startsWithChar('g') && MixerGroups::isGroupNumber(index))
    {
        tier = DeskTier::group;
        return true;
    }
    return false;
}
} // namespace

// The desk's buttons and positions are control targets of the processor: MIDI bindings and
// host Macros reach the strips' mute, solo, group and fields with the editor closed too. A
// desk position drives the strip the desk shows there while it is built; with the editor
// closed, the strip it showed last, which the project keeps.
void PluginProcessor::registerDeskTargets()
{
    DeskButtonRegistrar::Hooks hooks;
    hooks.isActive = [this](DeskTier tier, int index, bool mute)
    { return stripSteps().isLampOn(tier == DeskTier::group, index, mute); };
    hooks.toggle = [this](DeskTier tier, int index, bool mute)
    { stripSteps().toggleMuteSolo(tier == DeskTier::group, index, mute, afterDeskStep(true)); };
    hooks.stepGroup = [this](int pad, int delta) { stripSteps().stepPadGroup(pad, delta, afterDeskStep(false)); };
    mDeskButtonTargets.attach(mControlRegistry, std::move(hooks));
    mDeskSlotTargets.attach(mControlRegistry, [this](int slot, DeskTier& tier, int& index)
                            { return resolveDeskSlot(slot, tier, index); });
}

MixerStripSteps PluginProcessor::stripSteps()
{
    return MixerStripSteps({*mSequencerState, *mMixerGroups, *mPadManager, mEditHistory, *mEffectsController, *mEngine});
}

std::function<void()> PluginProcessor::afterDeskStep(bool muteSolo)
{
    return [this, muteSolo]
    {
        if (muteSolo)
            EditPublisher::copyMuteSoloToEngine(*mSequencerState, *mEngine);
        else
            pushMixStateToEngine(false);
        // A copy: the desk it tells may go while it hears.
        if (const auto changed = mDeskView.changed)
            changed();
    };
}

void PluginProcessor::setDeskView(DeskSlotResolver shows, std::function<void()> changed)
{
    if (!shows && mDeskView.shows)
        rememberDeskSlots();
    mDeskView.shows = std::move(shows);
    mDeskView.changed = std::move(changed);
}

bool PluginProcessor::resolveDeskSlot(int slot, DeskTier& tier, int& index)
{
    if (slot < 0 || slot >= deskSlotCount)
        return false;
    if (mDeskView.shows)
        return mDeskView.shows(slot, tier, index);
    const auto metadata = mProjectState.getChildWithName(ids::metadata);
    const auto words = juce::StringArray::fromTokens(metadata.getProperty(ids::deskSlots).toString(), " ", "");
    return slot < words.size() && deskSlotOfWord(words[slot], tier, index);
}

// What the desk shows at each position goes into the project, without an edit.
void PluginProcessor::rememberDeskSlots()
{
    auto metadata = mProjectState.getChildWithName(ids::metadata);
    if (!metadata.isValid() || !mDeskView.shows)
        return;
    juce::StringArray words;
    for (int slot = 0; slot < deskSlotCount; ++slot)
    {
        auto tier = DeskTier::pad;
        int index = 0;
        const bool shown = mDeskView.shows(slot, tier, index);
        words.add(deskSlotWord(shown, tier, index));
    }
    while (!words.isEmpty() && words[words.size() - 1] == "-")
        words.remove(words.size() - 1);
    const auto text = words.joinIntoString(" ");
    if (metadata.getProperty(ids::deskSlots).toString() == text)
        return;
    mProjectDocument->beginQuietChange();
    metadata.setProperty(ids::deskSlots, text, nullptr);
    mProjectDocument->endQuietChange();
}
} // namespace ovra
