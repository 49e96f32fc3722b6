#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <vector>

namespace ovra
{
class Effect;
} // namespace ovra

namespace ovra::ui
{
// What the hosted faceplate shows of one plug-in slot, condensed from the running effect and
// the slot's tree at each refresh: whether the plug-in is loading, ready, failed or without
// usable audio output, its name and maker, and up to six knobs (the first six parameters of its
// table) while it is ready. A plain value type.
struct HostedFaceplateModel
{
    enum class State : int32_t
    {
        Loading = 0,
        Ready = 1,
        Failed = 2,
        NoAudioOutput = 3,
    };

    struct Knob
    {
        juce::String key;   // the parameter's id
        juce::String label; // its name, on the knob's display
        float minValue = 0.0f;
        float maxValue = 1.0f;
        float defaultValue = 0.0f;
        // The effect's stored value; after a refresh the value the pointer shows.
        float value = 0.0f;
        // What the plug-in itself holds for the knob.
        float liveValue = 0.0f;
    };

    static constexpr int maxKnobs = 6;

    State state = State::Loading;
    juce::String name;
    juce::String vendor;
    juce::String statusText;
    std::vector<Knob> knobs;
    bool knobsAvailable = false;

    // A hosted effect gives its plug-in's names and, once loaded, its knobs; otherwise (no
    // effect yet, or one of another kind) the slot's `hostedPlugin` description names it.
    static HostedFaceplateModel build(const Effect* effect, const juce::ValueTree& slotState);
};
} // namespace ovra::ui
