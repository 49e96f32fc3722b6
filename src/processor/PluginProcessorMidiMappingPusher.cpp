/*
 * Reads the trigger mode and the active bank from the pad tree and hands both to the router's note
 * map and, once it exists, to the surface binder. Construction, a change of either property and
 * the end of a bank rebuild all end in push(), which reads the tree afresh each time. Around a
 * rebuild the listener is taken off the old tree in banksWillRebuild() and put on the new one in
 * banksRebuilt().
 */
#include "processor/PluginProcessorMidiMappingPusher.h"

#include "controls/ControlSurfaceBinder.h"
#include "midi/MidiRouter.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"

#include <algorithm>

namespace ovra
{
PluginProcessor::MidiMappingPusher::MidiMappingPusher(PluginProcessor& owner)
    : mOwner(owner)
{
    if (auto* pads = mOwner.mPadManager.get())
    {
        pads->removeBankSwitchListener(this);
        mWatched = pads->getPadsTree();
        if (mWatched.isValid())
            mWatched.addListener(this);
        pads->addBankSwitchListener(this);
    }
    push();
}

PluginProcessor::MidiMappingPusher::~MidiMappingPusher()
{
    stopWatching();
    if (auto* pads = mOwner.mPadManager.get())
        pads->removeBankSwitchListener(this);
}

void PluginProcessor::MidiMappingPusher::stopWatching()
{
    // A JUCE listener is registered on this ValueTree object, so it comes off before mWatched is
    // reassigned; otherwise it would go along to the next tree.
    if (mWatched.isValid())
        mWatched.removeListener(this);
    mWatched = juce::ValueTree();
}

void PluginProcessor::MidiMappingPusher::push()
{
    auto* pads = mOwner.mPadManager.get();
    auto* router = mOwner.mMidiRouter.get();
    if (pads == nullptr || router == nullptr)
        return;
    const juce::ValueTree& tree = mWatched.isValid() ? mWatched : pads->getPadsTree();
    const bool absolute = tree.getProperty(ids::midiTriggerMode, "bankRelative").toString() == "absolute";
    // A stored bank of 7 is pushed as 3 and one of -1 as 0; a tree without the property gives bank
    // 0.
    const int bank = std::clamp(static_cast<int>(tree.getProperty(ids::activeBank, 0)), 0, 3);
    router->setNoteMap(absolute, bank);
    // The surface's pad slots follow the same bank and mode (the binder exists once the
    // control targets are built).
    if (auto* binder = mOwner.mSurfaceBinder.get())
        binder->setPadMapping(bank, absolute ? 1 : 0);
}

void PluginProcessor::MidiMappingPusher::valueTreePropertyChanged(juce::ValueTree& tree,
                                                                  const juce::Identifier& property)
{
    if (tree == mWatched && (property == ids::midiTriggerMode || property == ids::activeBank))
        push();
}

void PluginProcessor::MidiMappingPusher::banksWillRebuild()
{
    stopWatching();
}

void PluginProcessor::MidiMappingPusher::banksRebuilt(int)
{
    if (auto* pads = mOwner.mPadManager.get())
        mWatched = pads->getPadsTree();
    else
        mWatched = juce::ValueTree();
    if (mWatched.isValid())
        mWatched.addListener(this);
    push();
}
} // namespace ovra
