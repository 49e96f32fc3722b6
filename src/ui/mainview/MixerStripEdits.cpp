#include "ui/mainview/MixerStripEdits.h"

#include "effectcontrol/EffectsController.h"
#include "engine/AudioEngine.h"
#include "model/ChannelParamCommand.h"
#include "model/EditHistory.h"
#include "model/FaderParamCommand.h"
#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixerEditCommand.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParamTarget.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "model/StripParamCommand.h"
#include "processor/EditPublisher.h"

#include <cmath>
#include <limits>

namespace ovra::ui::mainview
{
namespace
{
constexpr int stripKindGroup = 1;
constexpr int stripKindPad = 2;

StripParamCommand::Tier tierOfStrip(const MixerStripRef& strip)
{
    if (strip.kind == stripKindPad)
        return StripParamCommand::Tier::pad;
    return strip.kind == stripKindGroup ? StripParamCommand::Tier::group : StripParamCommand::Tier::master;
}

// A pad's group: its mixGroup, else its channel, else 1.
int groupOfPadTree(const juce::ValueTree& tree)
{
    return static_cast<int>(tree.getProperty(ids::mixGroup, tree.getProperty(ids::channelAssignment, 1)));
}

float unitGain(float value)
{
    return std::isfinite(value) ? juce::jlimit(0.0f, 1.0f, value) : 0.0f;
}
} // namespace

MixerStripEdits::MixerStripEdits(MixStepServices services)
    : mServices(std::move(services))
{
}

bool MixerStripEdits::valuesMatch(float before, float after)
{
    if (!std::isfinite(before) || !std::isfinite(after))
        return before == after;
    const float difference = std::abs(before - after);
    return difference <= std::numeric_limits<float>::min() ||
           difference <= std::max(std::abs(before), std::abs(after)) * std::numeric_limits<float>::epsilon();
}

MixerStripEdits::StripGesture* MixerStripEdits::findGesture(const MixerStripRef& strip, StripField field)
{
    for (auto& gesture : mPending)
        if (gesture.strip.kind == strip.kind && gesture.strip.index == strip.index && gesture.field == field)
            return &gesture;
    return nullptr;
}

void MixerStripEdits::beginStripGesture(const MixerStripRef& strip, StripField field, float value)
{
    if (auto* gesture = findGesture(strip, field))
    {
        gesture->startValue = value;
        gesture->currentValue = value;
        return;
    }
    mPending.push_back({strip, field, value, value});
}

void MixerStripEdits::updateStripGesture(const MixerStripRef& strip, StripField field, float value)
{
    auto* gesture = findGesture(strip, field);
    if (gesture == nullptr)
        return;
    gesture->currentValue = value;
    const StripParamStores stores{&mServices.pads, &mServices.groups,
                                  &mServices.master};
    const auto tier = tierOfStrip(strip);
    if (tier == StripParamCommand::Tier::pad && field == StripField::gain)
    {
        if (isValidPadNumber(strip.index))
            mServices.pads.padParameters(strip.index).setVolume(juce::jlimit(0.0f, 1.0f, value));
    }
    else
    {
        StripParamCommand::apply(stores, tier, tier == StripParamCommand::Tier::master ? 0 : strip.index,
                                 static_cast<int>(field), value);
    }
    if (mServices.pushMixToEngine)
        mServices.pushMixToEngine();
}

void MixerStripEdits::endStripGesture(const MixerStripRef& strip, StripField field, float value)
{
    auto* gesture = findGesture(strip, field);
    if (gesture == nullptr)
        return;
    const float start = gesture->startValue;
    mPending.erase(mPending.begin() + (gesture - mPending.data()));
    commitMixerParamFromValues(strip, field, start, value);
}

void MixerStripEdits::commitOpenGestures()
{
    while (!mPending.empty())
    {
        const auto gesture = mPending.back();
        mPending.pop_back();
        commitMixerParamFromValues(gesture.strip, gesture.field, gesture.startValue, gesture.currentValue);
    }
}

void MixerStripEdits::commitMixerParamFromValues(const MixerStripRef& strip, StripField field, float before,
                                                 float after)
{
    if (valuesMatch(before, after))
        return;
    auto& history = mServices.history;
    const auto tier = tierOfStrip(strip);
    if (tier == StripParamCommand::Tier::pad)
    {
        if (!isValidPadNumber(strip.index))
            return;
        if (field == StripField::gain)
        {
            history.perform(new FaderParamCommand({}, &mServices.pads,
                                                  PadParamTarget::forPad(strip.index), FaderParam::mix,
                                                  unitGain(before), unitGain(after)),
                            strip.index, "Mix");
            return;
        }
    }
    if (tier == StripParamCommand::Tier::group && !juce::isPositiveAndNotGreaterThan(strip.index - 1, 31))
        return;
    const StripParamStores stores{&mServices.pads, &mServices.groups,
                                  &mServices.master};
    const int index = tier == StripParamCommand::Tier::master ? 0 : strip.index;
    history.perform(new StripParamCommand(stores, tier, index, static_cast<int>(field), before, after,
                                          mServices.pushMixToEngine),
                    tier == StripParamCommand::Tier::pad ? strip.index : -1,
                    stripParamLabel(static_cast<int>(tier), static_cast<int>(field)));
}

//==============================================================================
void MixerStripEdits::pushMuteSoloToEngine()
{
    copyMuteSoloToEngine(mServices.sequencer, mServices.engine);
}

void MixerStripEdits::copyMuteSoloToEngine(const SequencerState& sequencer, AudioEngine& engine)
{
    EditPublisher::copyMuteSoloToEngine(sequencer, engine);
}

std::function<void()> MixerStripEdits::afterMixStep(bool muteSolo)
{
    juce::WeakReference<MixerStripEdits> self(this);
    return [self, &sequencer = mServices.sequencer, &engine = mServices.engine, push = mServices.pushMixToEngine,
            muteSolo]
    {
        if (muteSolo)
            copyMuteSoloToEngine(sequencer, engine);
        else if (push)
            push();
        if (auto* edits = self.get(); edits != nullptr && edits->onMixChanged)
            edits->onMixChanged();
    };
}

bool MixerStripEdits::isMuteSoloOn(const MixerStripRef& strip, bool mute) const
{
    auto& sequencer = mServices.sequencer;
    const auto flag = [&sequencer, mute](int pad)
    { return mute ? sequencer.isPadMuted(pad) : sequencer.isPadSoloed(pad); };
    if (strip.kind == stripKindPad)
        return isValidPadNumber(strip.index) && flag(strip.index);
    if (strip.kind != stripKindGroup)
        return false;
    const auto pads = mServices.groups.padsOfGroup(strip.index);
    if (pads.empty())
        return false;
    for (const int pad : pads)
        if (!flag(pad))
            return false;
    return true;
}

void MixerStripEdits::toggleMixerMuteSolo(const MixerStripRef& strip, bool mute)
{
    auto& sequencer = mServices.sequencer;
    auto& history = mServices.history;
    const auto nameFor = [mute](bool on)
    { return mute ? (on ? "Unmute Pad" : "Mute Pad") : (on ? "Unsolo Pad" : "Solo Pad"); };
    const auto flag = [&sequencer, mute](int pad)
    { return mute ? sequencer.isPadMuted(pad) : sequencer.isPadSoloed(pad); };
    const auto after = afterMixStep(true);
    const int kind = mute ? MixerEditCommand::muteKind : MixerEditCommand::soloKind;

    if (strip.kind == stripKindPad)
    {
        if (!isValidPadNumber(strip.index))
            return;
        const bool on = flag(strip.index);
        history.perform(new MixerEditCommand(sequencer, strip.index, kind, on, !on, after), strip.index,
                        nameFor(on));
        return;
    }
    if (strip.kind != stripKindGroup)
        return;
    const auto pads = mServices.groups.padsOfGroup(strip.index);
    if (pads.empty())
        return;
    bool all = true;
    for (const int pad : pads)
        all = all && flag(pad);
    history.beginTransaction(nameFor(all));
    for (const int pad : pads)
        if (flag(pad) == all)
            history.perform(new MixerEditCommand(sequencer, pad, kind, all, !all, after), pad, nameFor(all));
    history.endTransaction();
}

void MixerStripEdits::setPadMixGroup(int pad, int group)
{
    if (!isValidPadNumber(pad))
        return;
    const int limit = mServices.engine.getMachineMode() != 0 ? 8 : 32;
    const int target = group < 1 ? 1 : std::min(group, limit);
    auto& tree = mServices.pads.padParameters(pad).getTree();
    const int current = groupOfPadTree(tree);
    if (target == current)
        return;
    const int channel = static_cast<int>(tree.getProperty(ids::channelAssignment, 1));
    GroupResetContext context{&mServices.groups, &mServices.effects,
                              afterMixStep(false)};
    mServices.history.perform(
        new ChannelParamCommand(&mServices.pads, PadParamTarget::forPad(pad),
                                {channel, channel, current, target}, context, false),
        pad, "Pad Group");
}

void MixerStripEdits::stepPadGroup(int pad, int delta)
{
    if (!isValidPadNumber(pad))
        return;
    const int current = groupOfPadTree(mServices.pads.padParameters(pad).getTree());
    setPadMixGroup(pad, current + delta);
}
} // namespace ovra::ui::mainview
