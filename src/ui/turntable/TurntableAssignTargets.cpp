// The turntable's assignable controls: the deck's hotspots, the 27 descriptors the deck registers
// for every turntable action (the cue strip's and the mixer side's included), the jog and the
// touch of the platter from MIDI.
#include "ui/turntable/TurntableComponent.h"

#include "controls/ControlRegistry.h"
#include "controls/assign/MidiAssignController.h"
#include "model/PadParameters.h"

namespace ovra::ui::turntable
{
namespace
{
using Key = editorActionKey::Turntable;

// Hotspots get their address from the same idOf that names the descriptors, which keeps the two in
// step.
ControlAddress addressOf(Key key)
{
    return ControlAddress::stable("app", turntableActions::idOf(key));
}
} // namespace

void TurntableComponent::setMidiAssignController(MidiAssignController* controller)
{
    // The hotspots must exist before the controller is attached, and this may run before the deck
    // has ever been shown.
    buildAssignHotspots();
    mHotspots.attach(controller, [this] { repaint(); });
    mMixer.setMidiAssignController(controller);
    mCueStrip.setMidiAssignController(controller);
}

void TurntableComponent::refreshAssignHotspots()
{
    // Without a registry there is nowhere to register, so this does nothing. showView() calls it
    // at each opening, because close() clears the registration.
    if (mRegistry == nullptr)
        return;
    buildAssignHotspots();
    mAssignRegistration.reset(*mRegistry, buildAssignDescriptors());
    mHotspots.refreshLabels();
}

void TurntableComponent::addHotspot(Key key, std::function<juce::Rectangle<int>()> bounds)
{
    mHotspots.add(addressOf(key), std::move(bounds));
}

void TurntableComponent::buildAssignHotspots()
{
    // Both setMidiAssignController and refreshAssignHotspots come through here, in either order
    // and repeatedly. Without the flag each control would be added again.
    if (mHotspotsBuilt)
        return;
    mHotspotsBuilt = true;
    // The bounds are functions rather than rectangles, so they follow every new layout. The stored
    // areas are in deck space and are converted when asked for.
    addHotspot(Key::startStop, [this] { return deckToComponent(mStartStopArea); });
    addHotspot(Key::speed33, [this] { return deckToComponent(mSpeed33Area); });
    addHotspot(Key::speed45, [this] { return deckToComponent(mSpeed45Area); });
    addHotspot(Key::speed78, [this] { return deckToComponent(mSpeed78Area); });
    // The button is round, so its hotspot is the square about it: a centre of (100, 100) and a
    // radius of 20 give x 80, y 80 and a side of 40.
    addHotspot(Key::quartz,
               [this]
               {
                   return deckToComponent({mQuartzCentre.x - mQuartzRadius, mQuartzCentre.y - mQuartzRadius,
                                           2 * mQuartzRadius, 2 * mQuartzRadius});
               });
    addHotspot(Key::range, [this] { return deckToComponent(mPitchRangeArea); });
    addHotspot(Key::pitch, [this] { return deckToComponent(mPitchFaderArea); });
    mHotspots.add(
        addressOf(Key::platter), [this] { return deckToComponent(mPlatterArea); }, {}, 1);
}

ControlDescriptor TurntableComponent::makeDescriptor(Key key, std::function<void()> action)
{
    auto descriptor =
        appDescriptor(turntableActions::idOf(key), turntableActions::labelOf(key), ControlKind::trigger);
    descriptor.min = 0.0f;
    descriptor.max = 1.0f;
    descriptor.defaultValue = 0.0f;
    descriptor.setter = [action = std::move(action)](float value)
    {
        // Only a value above zero acts, so a press sending 1 and its release sending 0 run the
        // action once.
        if (value > 0.0f)
            action();
    };
    // A trigger has no position to report, so it reads as its minimum at all times.
    descriptor.getter = [] { return 0.0f; };
    return descriptor;
}

ControlDescriptor TurntableComponent::makeContinuousDescriptor(Key key, const juce::String& unit,
                                                               std::function<float()> getter,
                                                               std::function<void(float)> setter,
                                                               float minimum, float maximum,
                                                               float defaultValue)
{
    auto descriptor =
        appDescriptor(turntableActions::idOf(key), turntableActions::labelOf(key), ControlKind::continuous);
    descriptor.min = minimum;
    descriptor.max = maximum;
    descriptor.defaultValue = defaultValue;
    descriptor.unit = unit;
    descriptor.getter = std::move(getter);
    descriptor.setter = std::move(setter);
    return descriptor;
}

std::vector<ControlDescriptor> TurntableComponent::buildAssignDescriptors()
{
    std::vector<ControlDescriptor> descriptors;
    // The 27 are made up of 14 triggers (six deck buttons and eight cues), 11 continuous controls,
    // the platter and its touch. A new action needs a descriptor here besides its row in the
    // action table.
    descriptors.reserve(turntableActions::count);
    // A setter may outlive the deck in a copy the binding engine holds: it checks the deck first.
    const juce::Component::SafePointer<TurntableComponent> self(this);
    // Wraps an action so that the deck and its view model are looked up when it runs, not when it
    // is built. A model exchanged later is therefore the one acted on, and a deleted deck or a
    // missing model makes the action do nothing.
    const auto withModel = [self](std::function<void(TurntableViewModel&)> act)
    {
        return [self, act = std::move(act)]
        {
            if (self != nullptr && self->mViewModel != nullptr)
                act(*self->mViewModel);
        };
    };

    // Goes through the deck rather than straight to the model, because toggleStartStop() also
    // wakes the deck and repaints it.
    descriptors.push_back(makeDescriptor(Key::startStop,
                                         [self]
                                         {
                                             if (self != nullptr && self->mViewModel != nullptr)
                                                 self->toggleStartStop();
                                         }));
    descriptors.push_back(makeDescriptor(Key::speed33, withModel([](auto& m) { m.setBaseRpm(33); })));
    descriptors.push_back(makeDescriptor(Key::speed45, withModel([](auto& m) { m.setBaseRpm(45); })));
    descriptors.push_back(makeDescriptor(Key::speed78, withModel([](auto& m) { m.setBaseRpm(78); })));
    descriptors.push_back(makeDescriptor(Key::quartz, withModel([](auto& m) { m.setPitch(0.0f); })));
    descriptors.push_back(
        makeDescriptor(Key::range, withModel([](auto& m) { m.setPitchWide(!m.isPitchWide()); })));
    // The cue number is captured by value; by the time the action runs, the loop variable is gone.
    for (int cue = 0; cue < 8; ++cue)
        descriptors.push_back(
            makeDescriptor(turntableActions::cueKey(cue), withModel([cue](auto& m) { m.triggerCue(cue); })));

    // Gives null both when the deck is gone and when it has no model, so the getters and setters
    // below need one test only.
    const auto model = [self]() -> TurntableViewModel*
    { return self != nullptr ? self->mViewModel : nullptr; };
    // Adds one continuous descriptor. The fallback does two jobs: it is the control's default
    // value and what the getter reports while there is no model. The outer lambda may capture by
    // reference, as it is used only within this method, but the two inner ones outlive it and hold
    // copies.
    const auto continuous = [&](Key key, std::function<float(TurntableViewModel&)> get,
                                std::function<void(TurntableViewModel&, float)> set, float fallback,
                                float minimum = 0.0f, float maximum = 1.0f, const juce::String& unit = {})
    {
        descriptors.push_back(makeContinuousDescriptor(
            key, unit,
            [model, get, fallback]
            {
                auto* m = model();
                return m != nullptr ? get(*m) : fallback;
            },
            [model, set](float value)
            {
                if (auto* m = model())
                    set(*m, value);
            },
            minimum, maximum, fallback));
    };
    continuous(
        Key::crossfader, [](auto& m) { return m.crossfaderPosition(); },
        [](auto& m, float v) { m.setCrossfaderPosition(v); }, 0.5f);
    continuous(
        Key::crossfaderCurve, [](auto& m) { return m.crossfaderCurve(); },
        [](auto& m, float v) { m.setCrossfaderCurve(v); }, 0.0f);
    continuous(
        Key::upfaderDeck, [](auto& m) { return m.upfaderLevel(0); },
        [](auto& m, float v) { m.setUpfaderLevel(0, v); }, 1.0f);
    continuous(
        Key::upfaderSp, [](auto& m) { return m.upfaderLevel(1); },
        [](auto& m, float v) { m.setUpfaderLevel(1, v); }, 1.0f);
    // The order is fixed by the arithmetic below: three bands of channel 0, then three of channel
    // 1. For example, k = 4 gives channel 1 and band 1, which is eqMidSp.
    const Key eqKeys[6] = {Key::eqHiDeck, Key::eqMidDeck, Key::eqLowDeck,
                           Key::eqHiSp,   Key::eqMidSp,   Key::eqLowSp};
    for (int k = 0; k < 6; ++k)
    {
        const int channel = k / 3;
        const int band = k % 3;
        continuous(
            eqKeys[k], [channel, band](auto& m) { return m.eqGain(channel, band); },
            [channel, band](auto& m, float v) { m.setEqGain(channel, band, v); }, 0.5f);
    }
    // The limits are those of the wide range whether or not it is switched on, so the descriptor
    // needn't be rebuilt when the range changes.
    continuous(
        Key::pitch, [](auto& m) { return m.pitch(); }, [](auto& m, float v) { m.setPitch(v); }, 0.0f,
        -TurntableViewModel::widePitchRange, TurntableViewModel::widePitchRange, "%");

    // Carries movements instead of a position: the getter has nothing to report but 0, and the
    // setter hands each value to jog(), which adds them up.
    auto platter = makeContinuousDescriptor(
        Key::platter, {}, [] { return 0.0f; },
        [self](float value)
        {
            if (self != nullptr)
                self->jog(value);
        },
        -1.0f, 1.0f, 0.0f);
    platter.isRelative = true;
    descriptors.push_back(std::move(platter));

    // Unlike the triggers, the touch needs its release as well, so its setter passes every value
    // on, zero included.
    auto touchDescriptor =
        appDescriptor(turntableActions::idOf(Key::platterTouch), turntableActions::labelOf(Key::platterTouch),
                      ControlKind::momentary);
    touchDescriptor.min = 0.0f;
    touchDescriptor.max = 1.0f;
    touchDescriptor.defaultValue = 0.0f;
    // A note-off (or a note-on of velocity 0) writes the minimum: the hand lets go.
    touchDescriptor.getter = [self] { return self != nullptr && self->mTouchHeld ? 1.0f : 0.0f; };
    touchDescriptor.setter = [self](float value)
    {
        if (self != nullptr)
            self->touch(value);
    };
    descriptors.push_back(std::move(touchDescriptor));
    return descriptors;
}

//==============================================================================
void TurntableComponent::jog(float value)
{
    // Adds one movement to the turns of the current scratch. A value of 1 makes 63.5 steps, and
    // with 128 steps to a turn that is just under half a turn; negative values turn back.
    const double steps = static_cast<double>(value) * 63.5;
    // A pointer holding the platter takes precedence over MIDI, and a movement of zero must not
    // start a scratch.
    if (mViewModel == nullptr || steps == 0.0 || mPlatterSource >= 0)
        return;
    // A selected pad without a sample leaves nothing to scratch. With no pad selected the movement
    // goes through.
    if (mViewModel->selectedPad() >= 0 && !boundPadHoldsSample())
        return;
    // The first movement opens the scratch, and the counters start from zero so that turns left
    // from an earlier one don't count. Later movements find the flag set and only add to the sum.
    if (!mJogActive)
    {
        mJogActive = true;
        mScratchTurns = 0.0;
        mLastScratchTurns = 0.0;
        mLastHandTick = now();
        mViewModel->scratch(true, 0.0f);
    }
    mScratchTurns += steps / 128.0;
    mLastJogTime = now();
    wake();
}

void TurntableComponent::touch(float value)
{
    // Set before the returns below, so the descriptor's getter tells of the hand even when the
    // touch starts no scratch.
    mTouchHeld = value > 0.0f;
    if (mViewModel == nullptr || mPlatterSource >= 0)
        return;
    const bool wasActive = mJogActive;
    if (value > 0.0f)
    {
        if (mViewModel->selectedPad() >= 0 && !boundPadHoldsSample())
            return;
        // jog() may have opened the scratch already. Its turns are kept, because resetting them
        // here would lose movement not yet used.
        if (mJogActive)
            return;
        mJogActive = true;
        mScratchTurns = 0.0;
        mLastScratchTurns = 0.0;
        mLastHandTick = now();
        mViewModel->scratch(true, 0.0f);
    }
    else
    {
        // A release with no scratch open, for instance after a touch on an empty pad, must not
        // send the model an end without a start.
        if (!mJogActive)
            return;
        mJogActive = false;
        mViewModel->scratch(false, 0.0f);
    }
    if (wasActive != mJogActive)
    {
        // Only the platter's area is repainted, not the whole deck.
        wake();
        repaint(platterRepaintArea());
    }
}
} // namespace ovra::ui::turntable
