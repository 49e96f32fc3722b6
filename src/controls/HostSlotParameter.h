#pragma once

#include "realtime/AudioThreadWake.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace ovra
{
enum class HostSlotKind : int
{
    masterVolume = 0,
    swing = 1,
    macro = 2,
};

// The host's identifier of slot 0..65: "ovra_main_volume", "ovra_swing", "ovra_macro_1" ..
// "ovra_macro_64" (a list built once).
const juce::String& hostSlotParameterId(int slot);
// The default name of slot 0..65: "Master Volume", "Swing", "Macro 1" .. "Macro 64".
juce::String hostSlotName(int slot);

// One of the 66 automation parameters the processor shows a host: the master volume, the
// swing or a Macro. It keeps the normalised value the host wrote and raises a flag that the
// host slot table takes on the message thread; the table writes the value back when a
// target moves.
//
// Threads: the host may call setValue, getValue, getText and getName from any thread. The
// value and the flag are atomics; the names are swapped under a spin lock.
class HostSlotParameter final : public juce::AudioProcessorParameterWithID
{
public:
    HostSlotParameter(const juce::String& identifier, const juce::String& defaultName, HostSlotKind kind,
                      float defaultValue);

    float getValue() const override { return value.load(std::memory_order_relaxed); }
    // A value that is not a number is ignored; others are clamped to 0..1 and, while host
    // values are accepted, flagged for the table.
    void setValue(float newValue) override;
    float getDefaultValue() const override { return mDefaultValue; }
    juce::String getName(int maximumStringLength) const override;
    int getNumSteps() const override;
    bool isDiscrete() const override { return mKind == HostSlotKind::swing; }
    juce::String getText(float normalisedValue, int maximumStringLength) const override;
    float getValueForText(const juce::String& text) const override;
    bool isAutomatable() const override { return true; }

    // Stores both names; false, changing nothing, when both are already these.
    bool setNames(const juce::String& name, const juce::String& shortName);

    HostSlotKind getSlotKind() const noexcept { return mKind; }

    // The table's side: the current value, the host's change flag and whether host writes
    // count (false while a state restore runs).
    WakingAtomic<float> value;
    WakingAtomic<bool> changedByHost{false};
    std::atomic<bool> acceptingHostValues{true};

private:
    const HostSlotKind mKind;
    const float mDefaultValue;
    mutable juce::SpinLock mNameLock;
    juce::String mName;
    juce::String mShortName;
};

// The texts the host shows, without the parameter: value x (0..1) as the slot kind writes it,
// and the value a text stands for.
juce::String hostSlotValueText(HostSlotKind kind, float x);
float hostSlotValueForText(HostSlotKind kind, const juce::String& text);
} // namespace ovra
