/*
 * Applies the views' gestures: it stores the new value, passes mixer and motor changes to the deck
 * port and then tells the listeners. Mixer values are read back from the project node on demand,
 * while speed and pitch are read from the deck pad's tree and so change with the pad. The mixer's
 * float setters share storeUnit, which clamps and compares before the port hears of a change.
 * Speed and pitch go through writeSpeed, which picks between an undo step and a direct write.
 * Without a node or a pad the getters answer with defaults.
 */
#include "ui/turntable/TurntableViewModel.h"

#include "dsp/KeyNames.h"
#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/SampleSourceLabels.h"
#include "project/TurntableState.h"
#include "ui/turntable/TurntableSpeedCommand.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ovra::ui::turntable
{
namespace
{
namespace defaults = project::turntableDefaults;

// The EQ values on the node, by channel and band (Hi, Mid, Low).
const juce::Identifier& eqProperty(int channel, int band)
{
    // The table is indexed unchecked: callers either loop within numChannels and numBands or ask
    // isEqIndex first.
    static const juce::Identifier* const table[2][3] = {{&ids::eqCh0Hi, &ids::eqCh0Mid, &ids::eqCh0Low},
                                                        {&ids::eqCh1Hi, &ids::eqCh1Mid, &ids::eqCh1Low}};
    return *table[channel][band];
}

const juce::Identifier& upfaderProperty(int channel)
{
    // These property names count channels from one, the EQ names from zero: channel 0 is
    // turntableUpfaderCh1 here but eqCh0Hi above.
    return channel == 0 ? ids::turntableUpfaderCh1 : ids::turntableUpfaderCh2;
}

bool isEqIndex(int channel, int band)
{
    return channel >= 0 && channel < TurntableViewModel::numChannels && band >= 0 &&
           band < TurntableViewModel::numBands;
}

bool isSpeed(int rpm)
{
    return rpm == 33 || rpm == 45 || rpm == 78;
}

bool isCue(int cue)
{
    return cue >= 0 && cue < 8;
}
} // namespace

TurntableViewModel::TurntableViewModel(IPadManager* padManager)
    : mPadManager(padManager)
    , mDeckPad(padManager != nullptr ? padManager->getSelectedPad() : -1)
{
}

TurntableViewModel::~TurntableViewModel()
{
    *mSelf = nullptr;
    // A fader still held when the model goes would leave its transaction open in the history. The
    // history is not owned, so it must still exist at this point.
    if (mPitchStepOpen && mHistory != nullptr)
        mHistory->endTransaction();
}

//==============================================================================
void TurntableViewModel::attach(juce::ValueTree node)
{
    mNode = std::move(node);
    reloadFromState();
    notifyListeners();
}

double TurntableViewModel::readNode(const juce::Identifier& property, double fallback) const
{
    // A property the node lacks reads as the fallback, so a node without mixer values still gives
    // a full set of settings.
    if (!mNode.isValid() || !mNode.hasProperty(property))
        return fallback;
    return static_cast<double>(mNode.getProperty(property));
}

bool TurntableViewModel::readNodeFlag(const juce::Identifier& property, bool fallback) const
{
    if (!mNode.isValid() || !mNode.hasProperty(property))
        return fallback;
    return static_cast<bool>(mNode.getProperty(property));
}

void TurntableViewModel::reloadFromState()
{
    const auto value = [this](const juce::Identifier& property, double fallback)
    { return static_cast<float>(readNode(property, fallback)); };
    services().setCrossfader(value(ids::crossfaderPosition, defaults::crossfaderPosition));
    services().setCurve(value(ids::crossfaderCurve, defaults::crossfaderCurve));
    services().setHamster(readNodeFlag(ids::crossfaderHamster, defaults::crossfaderHamster));
    for (int channel = 0; channel < numChannels; ++channel)
        services().setUpfader(channel, value(upfaderProperty(channel), defaults::upfader));
    for (int channel = 0; channel < numChannels; ++channel)
        for (int band = 0; band < numBands; ++band)
            services().setEq(channel, band, value(eqProperty(channel, band), defaults::eqBand));
    // The engaged state is not on the node, so a newly installed deck learns it only from this
    // call.
    services().setMixEngaged(mEngaged);
}

void TurntableViewModel::setServices(std::unique_ptr<TurntableDeckPort> deck)
{
    mServices = std::move(deck);
    // A new deck knows neither the pad nor the mixer, so both are sent again. With a null deck
    // these calls land on sNoDeck.
    services().setDeckPad(mDeckPad);
    reloadFromState();
}

void TurntableViewModel::setAnalysisHooks(AnalysisHooks hooks)
{
    mAnalysis = std::move(hooks);
}

//==============================================================================
void TurntableViewModel::addListener(Listener* listener)
{
    if (listener != nullptr)
        mListeners.push_back(listener);
}

void TurntableViewModel::removeListener(Listener* listener)
{
    // Erases every entry of this listener, so one that was added twice is gone after a single
    // call.
    std::erase(mListeners, listener);
}

void TurntableViewModel::notifyListeners()
{
    // A listener may leave while it is told: walk a copy.
    const auto listeners = mListeners;
    // Each listener is looked up in the live list just before its call: one that an earlier
    // listener removed may already be destroyed, and the copy would still hold its pointer. A
    // listener added during the round is first told in the next one.
    for (auto* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->stateChanged();
}

PadParameters* TurntableViewModel::deckPadParameters() const
{
    if (mPadManager == nullptr || !isValidPadNumber(mDeckPad))
        return nullptr;
    return &mPadManager->padParameters(mDeckPad);
}

//==============================================================================
void TurntableViewModel::setSelectedPad(int pad)
{
    if (pad == mDeckPad)
        return;
    mDeckPad = pad;
    services().setDeckPad(pad);
    // Having no pad (-1) is not written, so the node keeps the last real pad number.
    if (mNode.isValid() && pad >= 0)
        mNode.setProperty(ids::turntableSelectedPad, pad, nullptr);
    notifyListeners();
}

void TurntableViewModel::start()
{
    if (mRunning)
        return;
    mRunning = true;
    // The pad is bound before the motor starts, so the deck spins up with the current pad.
    services().setDeckPad(mDeckPad);
    services().setMotor(true);
    notifyListeners();
}

void TurntableViewModel::stop()
{
    // There is no early return as in start: a stop on a resting deck still releases the touch and
    // notifies.
    mRunning = false;
    services().setMotor(false);
    services().setTouch(false, 0.0f);
    notifyListeners();
}

void TurntableViewModel::scratch(bool touching, float speed)
{
    services().setTouch(touching, speed);
}

//==============================================================================
int TurntableViewModel::baseRpm() const
{
    const auto* pad = deckPadParameters();
    return pad != nullptr ? pad->getTurntableBaseRpm() : 33;
}

void TurntableViewModel::setBaseRpm(int rpm)
{
    // An unknown speed or the present one ends here, before it can add an empty undo step.
    if (!isSpeed(rpm) || rpm == baseRpm())
        return;
    if (deckPadParameters() != nullptr)
        writeSpeed(rpm, pitch(), "Deck Speed " + juce::String(rpm));
    // Without a pad nothing was written, but the views are still told and so fall back to showing
    // 33.
    notifyListeners();
}

float TurntableViewModel::pitch() const
{
    const auto* pad = deckPadParameters();
    return pad != nullptr ? pad->getTurntablePitch() : 0.0f;
}

void TurntableViewModel::setPitch(float percent)
{
    const float range = pitchRange();
    // Anything not finite becomes 0, since clamping would let a NaN through. In the normal range a
    // request for 20 becomes 16; in the wide range it stays 20.
    const float clamped = std::isfinite(percent) ? std::clamp(percent, -range, range) : 0.0f;
    if (floatsEqual(clamped, pitch()))
        return;
    if (deckPadParameters() != nullptr)
        writeSpeed(baseRpm(), std::clamp(clamped, -widePitchRange, widePitchRange), "Deck Pitch");
    notifyListeners();
}

bool TurntableViewModel::isPitchWide() const
{
    return readNodeFlag(ids::turntablePitchWide, false);
}

void TurntableViewModel::setPitchWide(bool wide)
{
    if (wide == isPitchWide())
        return;
    // Only the range changes here. A pad at 20 percent keeps its 20 when the range narrows, and
    // the next setPitch is what clamps to 16.
    if (mNode.isValid())
        mNode.setProperty(ids::turntablePitchWide, wide, nullptr);
    notifyListeners();
}

double TurntableViewModel::cleanPitchSemitones(int baseRpm, double pitchPercent)
{
    constexpr double nominal = 100.0 / 3.0;
    const double speed = baseRpm == 33 ? nominal : static_cast<double>(baseRpm);
    // 45 without pitch gives 45 / 33.33 = 1.35, or about 5.20 semitones; 33 at +10 percent gives
    // 1.1, or about 1.65.
    const double ratio = speed / nominal * (1.0 + pitchPercent / 100.0);
    // A pitch of -100 percent or lower leaves no positive ratio and so no logarithm; the result is
    // then 0 semitones. A NaN fails the comparison too and ends the same way.
    const double semitones = ratio > 0.0 ? 12.0 * std::log2(ratio) : 0.0;
    return std::clamp(semitones, -120.0, 120.0);
}

void TurntableViewModel::updateCleanPitch()
{
    auto* pad = deckPadParameters();
    if (pad == nullptr)
        return;
    // Recomputes the derived property from the speed and pitch already on the pad, with no undo
    // step and no notice.
    const double semitones =
        cleanPitchSemitones(pad->getTurntableBaseRpm(), static_cast<double>(pad->getTurntablePitch()));
    pad->getTree().setProperty(ids::turntableCleanPitch, semitones, nullptr);
}

void TurntableViewModel::writeSpeed(int rpm, float percent, const juce::String& undoName)
{
    // The pad manager is dereferenced unchecked from here on: callers must have seen
    // deckPadParameters return a pad.
    if (mHistory == nullptr)
    {
        TurntableSpeedCommand::write(*mPadManager, mDeckPad, {rpm, percent});
        return;
    }
    const auto before = TurntableSpeedCommand::read(*mPadManager, mDeckPad);
    // The step tells the model's listeners when it is undone or redone, while the model lives.
    auto applied = [self = std::weak_ptr<TurntableViewModel*>(mSelf)]
    {
        // The inner pointer is cleared first thing in the destructor, which covers the time until
        // the members go and lock fails.
        if (const auto model = self.lock(); model != nullptr && *model != nullptr && !(*model)->mPerformingSpeed)
            (*model)->notifyListeners();
    };
    // While this is set the command's callback stays silent, because the setter notifies once
    // itself after writeSpeed returns. Without it each change would be told twice.
    mPerformingSpeed = true;
    const bool performed = mHistory->perform(
        new TurntableSpeedCommand(*mPadManager, mDeckPad, before, {rpm, percent}, std::move(applied)), mDeckPad,
        undoName);
    mPerformingSpeed = false;
    // Inside an undo or redo the history takes no new step: the pad is written all the same.
    if (!performed)
        TurntableSpeedCommand::write(*mPadManager, mDeckPad, {rpm, percent});
}

void TurntableViewModel::beginPitchGesture()
{
    // The count goes up even when no step is opened, so that each end still finds its begin. If a
    // transaction is already open, mPitchStepOpen stays false and endPitchGesture leaves that
    // transaction to its owner.
    if (mPitchGestures++ > 0 || mHistory == nullptr || mHistory->isTransactionOpen())
        return;
    mHistory->beginTransaction("Deck Pitch");
    mPitchStepOpen = true;
}

void TurntableViewModel::endPitchGesture()
{
    // A stray end is ignored, so the count cannot drop below zero. After two begins the first end
    // leaves one hand on the fader, and only the second closes the step.
    if (mPitchGestures == 0 || --mPitchGestures > 0)
        return;
    if (mPitchStepOpen && mHistory != nullptr)
        mHistory->endTransaction();
    mPitchStepOpen = false;
}

//==============================================================================
float TurntableViewModel::playedSemitones() const
{
    // The pad's own pitch and the deck's clean pitch add up, as both are in semitones. The pad is
    // not checked here; bpmText and keyText do that first.
    const auto& mirror = deckPadParameters()->mirror();
    return mirror.getFloat(PadMirrorField::pitch) + mirror.getFloat(PadMirrorField::turntableCleanPitch);
}

juce::String TurntableViewModel::missingValueText() const
{
    return mAnalysis.isAnalysisPending && mAnalysis.isAnalysisPending(mDeckPad) ? "..." : "--";
}

juce::String TurntableViewModel::bpmText() const
{
    const auto* pad = deckPadParameters();
    if (pad == nullptr)
        return "--";
    const double bpm = pad->getPadBpm();
    if (bpm <= 0.0)
        return missingValueText();
    // Twelve semitones double the tempo. A 120 BPM pad with no pitch of its own, played at 45, is
    // 5.20 semitones up and reads 162.0.
    auto text = juce::String(bpm * std::pow(2.0, static_cast<double>(playedSemitones()) / 12.0), 1);
    if (pad->isPadBpmManual())
        text << "*";
    return text;
}

juce::String TurntableViewModel::keyText() const
{
    const auto* pad = deckPadParameters();
    if (pad == nullptr)
        return "--";
    const auto key = pad->getPadKey();
    if (key.isEmpty())
        return missingValueText();
    const float semitones = playedSemitones();
    // Key names move in whole semitones, so 5.20 transposes by 5 and 1.65 by 2. lround has no
    // defined result for a value that is not finite, hence the zero.
    const int steps = std::isfinite(semitones) ? static_cast<int>(std::lround(semitones)) : 0;
    auto text = transposeKeyName(key, steps);
    if (pad->isPadKeyManual())
        text << "*";
    return text;
}

juce::String TurntableViewModel::padLabel() const
{
    const auto* pad = deckPadParameters();
    if (pad == nullptr)
        return {};
    const auto name = pad->getPadName();
    return name.isNotEmpty() ? name : padSourceLabel(*pad);
}

//==============================================================================
bool TurntableViewModel::isEngaged() const
{
    return mEngaged;
}

void TurntableViewModel::setEngaged(bool engaged)
{
    if (engaged == mEngaged)
        return;
    mEngaged = engaged;
    services().setMixEngaged(engaged);
    notifyListeners();
}

bool TurntableViewModel::floatsEqual(float a, float b) noexcept
{
    // The difference of two equal infinities is NaN and would fail the test below, so values that
    // are not finite are compared directly. Two NaNs count as equal, or a setter would see a
    // change each time.
    if (!std::isfinite(a) || !std::isfinite(b))
        return a == b || (std::isnan(a) && std::isnan(b));
    // The tolerance grows with the larger value, about 0.0000019 at 16. Close to zero that would
    // shrink to nothing, so the smallest normal float serves as a floor.
    const float difference = std::fabs(a - b);
    return difference <= std::numeric_limits<float>::min() ||
           difference <= std::max(std::fabs(a), std::fabs(b)) * std::numeric_limits<float>::epsilon();
}

std::optional<float> TurntableViewModel::storeUnit(const juce::Identifier& property, float current,
                                                   float value)
{
    // NaN becomes 0 and the infinities land on the ends of the range. A request for 1.4 is stored
    // as 1.0, and if the value is 1.0 already the empty result tells the setter to skip both the
    // deck and the listeners.
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    if (floatsEqual(clamped, current))
        return std::nullopt;
    if (mNode.isValid())
        mNode.setProperty(property, static_cast<double>(clamped), nullptr);
    return clamped;
}

float TurntableViewModel::crossfaderPosition() const
{
    return static_cast<float>(readNode(ids::crossfaderPosition, defaults::crossfaderPosition));
}

void TurntableViewModel::setCrossfaderPosition(float position)
{
    const auto stored = storeUnit(ids::crossfaderPosition, crossfaderPosition(), position);
    if (!stored)
        return;
    // The deck gets the clamped value that was stored, not the raw argument.
    services().setCrossfader(*stored);
    notifyListeners();
}

float TurntableViewModel::crossfaderCurve() const
{
    return static_cast<float>(readNode(ids::crossfaderCurve, defaults::crossfaderCurve));
}

void TurntableViewModel::setCrossfaderCurve(float curve)
{
    const auto stored = storeUnit(ids::crossfaderCurve, crossfaderCurve(), curve);
    if (!stored)
        return;
    services().setCurve(*stored);
    notifyListeners();
}

float TurntableViewModel::upfaderLevel(int channel) const
{
    return static_cast<float>(readNode(upfaderProperty(channel), defaults::upfader));
}

void TurntableViewModel::setUpfaderLevel(int channel, float level)
{
    const auto stored = storeUnit(upfaderProperty(channel), upfaderLevel(channel), level);
    if (!stored)
        return;
    services().setUpfader(channel, *stored);
    notifyListeners();
}

float TurntableViewModel::eqGain(int channel, int band) const
{
    // Bad indices get the default here, before eqProperty could read outside its table.
    if (!isEqIndex(channel, band))
        return static_cast<float>(defaults::eqBand);
    return static_cast<float>(readNode(eqProperty(channel, band), defaults::eqBand));
}

void TurntableViewModel::setEqGain(int channel, int band, float value)
{
    if (!isEqIndex(channel, band))
        return;
    const auto stored = storeUnit(eqProperty(channel, band), eqGain(channel, band), value);
    if (!stored)
        return;
    services().setEq(channel, band, *stored);
    notifyListeners();
}

void TurntableViewModel::setCrossfaderHamster(bool reversed)
{
    if (reversed == readNodeFlag(ids::crossfaderHamster, defaults::crossfaderHamster))
        return;
    if (mNode.isValid())
        mNode.setProperty(ids::crossfaderHamster, reversed, nullptr);
    services().setHamster(reversed);
    notifyListeners();
}

//==============================================================================
void TurntableViewModel::jumpToCue(int cue)
{
    const auto* pad = deckPadParameters();
    if (pad == nullptr || !isCue(cue))
        return;
    const auto position = pad->effectiveCuePosition(cue);
    if (!position.has_value() || !services().isSpinning())
        return;
    const auto n = services().boundPadSample().length;
    if (n <= 0)
        return;
    // A cue is a fraction of the sample's length: on 48000 frames 0.5 seeks to 24000, while 1.0 is
    // held at 47999, the last frame. The product is taken in double because a float cannot hold
    // every frame number of a long sample.
    const double target =
        std::clamp(static_cast<double>(*position) * static_cast<double>(n), 0.0, static_cast<double>(n - 1));
    services().seek(static_cast<int64_t>(std::llround(target)));
}

void TurntableViewModel::triggerCue(int cue)
{
    auto* pad = deckPadParameters();
    if (pad == nullptr || !isCue(cue))
        return;
    const bool stored = pad->effectiveCuePosition(cue).has_value();
    // The deck's actual spin decides here, not mRunning. Cue numbers are shown from one, so index
    // 0 reads as cue 1.
    if (!services().isSpinning())
    {
        // A tap on a deck at rest would otherwise pass without a sign.
        if (onNotice)
            onNotice("Start the deck to " + juce::String(stored ? "play" : "store") + " cue " +
                     juce::String(cue + 1));
        return;
    }
    if (stored)
        return jumpToCue(cue);
    const int64_t position = services().playPosition();
    const int64_t n = services().boundPadSample().length;
    if (position < 0 || n <= 0)
        return;
    // The inverse of the sum in jumpToCue: frame 12000 of 48000 is stored as 0.25. A position past
    // the end is held at 1.
    pad->setCuePoint(
        cue, static_cast<float>(std::min(1.0, static_cast<double>(position) / static_cast<double>(n))));
    notifyListeners();
}

//==============================================================================
void TurntableViewModel::followMachineSelection()
{
    const int pad = mPadManager != nullptr ? mPadManager->getSelectedPad() : -1;
    // A running deck keeps its pad when the selection moves. stop does not catch up by itself, so
    // the deck follows at the next bank or pad change.
    if (pad != mDeckPad && !mRunning)
        setSelectedPad(pad);
}

void TurntableViewModel::bankChanged(int)
{
    // The argument is ignored in both callbacks: the selection is read from the manager, which
    // must be up to date before it calls.
    followMachineSelection();
}

void TurntableViewModel::selectedPadChanged(int)
{
    followMachineSelection();
}
} // namespace ovra::ui::turntable
