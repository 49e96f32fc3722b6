/*
 * Builds control descriptors for the pads and the transport functions and hands them to the
 * registry. padParameterTargets is a shared table that describes each sound parameter once;
 * padParameter joins an entry with a pad number, giving a getter that reads the pad's mirror and a
 * setter that writes its tree. While the machine mode is on, a write to pitch or decay may also
 * reset the other. The functions in the stores are copied into the callbacks, but pads and trigger
 * are held as plain pointers and must outlive the registered controls.
 */
#include "controls/assign/MachineTargets.h"

#include "engine/IPadTrigger.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadParameters.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr int machinePadCount = 32;
// Top envelope step, which the pitch and decay coupling takes as no decay set.
constexpr int fullDecay = 31;

float mirrored(const PadParameters& pad, PadMirrorField field)
{
    return pad.mirror().getFloat(field);
}

float mirroredInt(const PadParameters& pad, PadMirrorField field)
{
    return static_cast<float>(pad.mirror().getInt(field));
}

// 1 while the filter stage runs: the tree stores the inverse, a bypass flag.
float stageOn(const PadParameters& pad, PadMirrorField bypass)
{
    return pad.mirror().getBool(bypass) ? 0.0f : 1.0f;
}

void writeDouble(PadParameters& pad, const juce::Identifier& id, double value)
{
    // Null stands for no undo manager, so a controller sweep leaves no undo steps.
    pad.getTree().setProperty(id, value, nullptr);
}

void writeInt(PadParameters& pad, const juce::Identifier& id, float value)
{
    // Rounds first because the cast alone cuts towards zero: 30.6 becomes 31, not 30.
    pad.getTree().setProperty(id, static_cast<int>(std::round(value)), nullptr);
}

void writeBypass(PadParameters& pad, const juce::Identifier& id, float value)
{
    // Stores the inverse that stageOn turns back. A value of 0.5 or above clears the bypass, so
    // 0.5 counts as on.
    pad.getTree().setProperty(id, value < 0.5f, nullptr);
}

// For integer properties 0..31, with 32 steps so that each step is one value. The two empty
// functions at the end mean that the target brings no curve of its own.
PadParameterTarget envelopeStep(const char* id, const char* label, const juce::Identifier& property,
                                PadMirrorField field)
{
    return {id,
            label,
            "",
            0.0f,
            31.0f,
            0.0f,
            32,
            1.0f,
            [field](const PadParameters& pad) { return mirroredInt(pad, field); },
            [property](PadParameters& pad, float v) { writeInt(pad, property, v); },
            {},
            {}};
}

// The property and field are a bypass flag while the target's value is its opposite, so the
// default 0 means bypassed.
PadParameterTarget filterStage(const char* id, const char* label, const juce::Identifier& property,
                               PadMirrorField field)
{
    return {id,
            label,
            "",
            0.0f,
            1.0f,
            0.0f,
            2,
            1.0f,
            [field](const PadParameters& pad) { return stageOn(pad, field); },
            [property](PadParameters& pad, float v) { writeBypass(pad, property, v); },
            {},
            {}};
}

// For properties stored as double. With rounded set the value is made whole but keeps that type;
// integer properties go through envelopeStep, which reads with getInt.
PadParameterTarget plainNumber(const char* id, const char* label, const char* unit, float min, float max,
                               float defaultValue, int steps, float skew, const juce::Identifier& property,
                               PadMirrorField field, bool rounded)
{
    return {id,
            label,
            unit,
            min,
            max,
            defaultValue,
            steps,
            skew,
            [field](const PadParameters& pad) { return mirrored(pad, field); },
            [property, rounded](PadParameters& pad, float v)
            { writeDouble(pad, property, rounded ? std::round(static_cast<double>(v)) : static_cast<double>(v)); },
            {},
            {}};
}

// In the machine's memory modes a pad either pitches or decays: setting one resets the other.
void coupleMachinePitchAndDecay(PadParameters& pad, const juce::String& id)
{
    // Reads both values back through the mirror, so it has to run after the write, with the mirror
    // already following the tree. Rounding makes a pitch of 0.4 count as unpitched.
    const bool pitched = std::round(pad.mirror().getFloat(PadMirrorField::pitch)) != 0.0f;
    const bool fullDecayNow = pad.mirror().getInt(PadMirrorField::decayTime) == fullDecay;
    // The id names the parameter just written, and the other one gives way. With decay at 12,
    // setting pitch to 5 moves decay to 31; setting decay to 20 after that moves pitch back to 0.
    // Other ids change nothing.
    if (id == ids::pitch.toString())
    {
        if (pitched && !fullDecayNow)
            pad.getTree().setProperty(ids::decayTime, fullDecay, nullptr);
    }
    else if (id == ids::decayTime.toString())
    {
        // Full decay goes with any pitch, so writing 31 leaves the pitch as it is.
        if (!fullDecayNow && pitched)
            pad.getTree().setProperty(ids::pitch, 0.0, nullptr);
    }
}

ControlDescriptor padTrigger(const MachineTargetStores& stores, int pad)
{
    ControlDescriptor descriptor;
    descriptor.address = ControlAddress::stable(padScope(pad), "pad");
    descriptor.label = "Pad " + juce::String(pad + 1);
    descriptor.kind = ControlKind::momentary;
    auto* trigger = stores.trigger;
    auto* pads = stores.pads;
    descriptor.setter = [trigger, pad](float value)
    {
        // A value above 0 is a press and is passed on to the trigger; 0 or less is the release.
        if (value > 0.0f)
            trigger->pressFromControl(pad, value);
        else
            trigger->releaseFromControl(pad);
    };
    descriptor.getter = [] { return 0.0f; };
    // Asked at call time, so a change of the pad's flag takes effect without registering again.
    descriptor.velocitySensitive = [pads, pad]
    { return pads->padParameters(pad).mirror().getBool(PadMirrorField::padMidiVelocityIn); };
    return descriptor;
}

ControlDescriptor padParameter(const MachineTargetStores& stores, int pad, const PadParameterTarget& target)
{
    ControlDescriptor descriptor;
    descriptor.address = ControlAddress::stable(padScope(pad), target.id);
    descriptor.label = "Pad " + juce::String(pad + 1) + " " + target.label;
    descriptor.kind = ControlKind::continuous;
    descriptor.min = target.min;
    descriptor.max = target.max;
    descriptor.defaultValue = target.defaultValue;
    descriptor.unit = target.unit;
    descriptor.skew = target.skew;
    descriptor.steps = target.steps;
    descriptor.fromNormalized = target.fromNormalized;
    descriptor.toNormalized = target.toNormalized;
    auto* pads = stores.pads;
    // The callbacks get copies of the functions and the id, so they depend on neither the table
    // entry nor the stores struct.
    const auto machineMode = stores.machineMode;
    const juce::String id = target.id;
    const auto write = target.write;
    const auto read = target.read;
    descriptor.setter = [pads, pad, machineMode, id, write](float value)
    {
        auto& parameters = pads->padParameters(pad);
        write(parameters, value);
        // The mode is asked on each write, so switching it takes effect from the next one. Without
        // a mode function there is no coupling.
        if (machineMode && machineMode() != 0)
            coupleMachinePitchAndDecay(parameters, id);
    };
    descriptor.getter = [pads, pad, read] { return read(pads->padParameters(pad)); };
    return descriptor;
}

float halfAwayFromZero(float value)
{
    return std::round(value); // std::round rounds halves away from zero
}
} // namespace

float pitchFromNormalized(float position)
{
    const float m = std::clamp(std::round(position * 127.0f), 0.0f, 127.0f);
    // The halves differ because 64 controller steps lie below the centre and 63 above it: step 32
    // gives -8, 64 gives 0, 96 gives 8.13 and so 8, and 127 gives 16.
    const float semitones = m <= 64.0f ? -16.0f + m / 4.0f : 16.0f * (m - 64.0f) / 63.0f;
    return halfAwayFromZero(semitones);
}

float pitchToNormalized(float semitones)
{
    const float s = std::clamp(semitones, -16.0f, 16.0f);
    // 0.0625 is 1/16. For 8 semitones the upper half gives 31.5, rounded to 32, so step 96, which
    // pitchFromNormalized turns into 8 again.
    const float m = s <= 0.0f ? std::round((16.0f + s) * 0.0625f * 64.0f) : std::round(0.0625f * s * 63.0f) + 64.0f;
    return std::clamp(m, 0.0f, 127.0f) / 127.0f;
}

const std::vector<PadParameterTarget>& padParameterTargets()
{
    // Built on first use and kept for the life of the program, so the returned reference stays
    // valid.
    static const std::vector<PadParameterTarget> targets = []
    {
        std::vector<PadParameterTarget> t;
        // The step count includes both ends: -16..16 in whole semitones makes 33.
        auto pitch = plainNumber("pitch", "Pitch", "st", -16.0f, 16.0f, 0.0f, 33, 1.0f, ids::pitch,
                                 PadMirrorField::pitch, true);
        pitch.fromNormalized = pitchFromNormalized;
        pitch.toNormalized = pitchToNormalized;
        t.push_back(std::move(pitch));
        t.push_back(plainNumber("volume", "Level", "", 0.0f, 1.0f, 1.0f, 0, 1.0f, ids::volume, PadMirrorField::volume,
                                false));
        t.push_back(
            plainNumber("pan", "Pan", "", -1.0f, 1.0f, 0.0f, 0, 1.0f, ids::pan, PadMirrorField::pan, false));
        // Not built by plainNumber, because this write also limits the value to -100..100.
        t.push_back({"finePitchCents", "Fine Pitch", "c", -100.0f, 100.0f, 0.0f, 0, 1.0f,
                     [](const PadParameters& pad) { return mirrored(pad, PadMirrorField::finePitchCents); },
                     [](PadParameters& pad, float v)
                     { writeDouble(pad, ids::finePitchCents, std::clamp(static_cast<double>(v), -100.0, 100.0)); },
                     {},
                     {}});
        t.push_back(envelopeStep("attackTime", "Attack", ids::attackTime, PadMirrorField::attackTime));
        t.push_back(envelopeStep("decayTime", "Decay", ids::decayTime, PadMirrorField::decayTime));
        t.push_back(envelopeStep("sustainLevel", "Sustain", ids::sustainLevel, PadMirrorField::sustainLevel));
        t.push_back(envelopeStep("releaseTime", "Release", ids::releaseTime, PadMirrorField::releaseTime));
        t.push_back(plainNumber("filterCutoff", "Filter Cutoff", "Hz", 20.0f, 26041.0f, 26041.0f, 0, 0.25f,
                                ids::filterCutoff, PadMirrorField::filterCutoff, false));
        t.push_back(plainNumber("filterResonance", "Filter Resonance", "", 1.0f, 20.0f, 1.0f, 20, 1.0f,
                                ids::filterResonance, PadMirrorField::filterResonance, true));
        t.push_back(plainNumber("filterEnvAmount", "Filter Env Amount", "", 1.0f, 100.0f, 1.0f, 100, 1.0f,
                                ids::filterEnvAmount, PadMirrorField::filterEnvAmount, true));
        // The ids keep the property's name although the value means on: writing 1 to
        // "ssm2044Bypass" stores false.
        t.push_back(filterStage("ssm2044Bypass", "SSM2044 On", ids::ssm2044Bypass, PadMirrorField::ssm2044Bypass));
        t.push_back(
            filterStage("chebyshevBypass", "Chebyshev On", ids::chebyshevBypass, PadMirrorField::chebyshevBypass));
        t.push_back(filterStage("multiFilterBypass", "Multi Filter On", ids::multiFilterBypass,
                                PadMirrorField::multiFilterBypass));
        t.push_back(plainNumber("startPoint", "Start Point", "", 0.0f, 1.0f, 0.0f, 0, 1.0f, ids::startPoint,
                                PadMirrorField::startPoint, false));
        t.push_back(plainNumber("endPoint", "End Point", "", 0.0f, 1.0f, 1.0f, 0, 1.0f, ids::endPoint,
                                PadMirrorField::endPoint, false));
        return t;
    }();
    return targets;
}

void registerMachineTargets(ControlRegistry& registry, const MachineTargetStores& stores)
{
    // Without pads the triggers are left out too, since padTrigger reads the velocity flag from
    // them.
    if (stores.pads != nullptr)
        for (int pad = 0; pad < machinePadCount; ++pad)
        {
            if (stores.trigger != nullptr)
                registry.registerControl(padTrigger(stores, pad));
            for (const auto& target : padParameterTargets())
                registry.registerControl(padParameter(stores, pad, target));
        }

    // A toggle needs both its setter and its getter; with either missing it is not registered.
    if (stores.setRunning && stores.isRunning)
    {
        auto descriptor = appDescriptor("runStop", "Run/Stop", ControlKind::toggle);
        // Exactly 0.5 counts as off here, unlike in the filter stages.
        descriptor.setter = [set = stores.setRunning](float v) { set(v > 0.5f); };
        descriptor.getter = [get = stores.isRunning] { return get() ? 1.0f : 0.0f; };
        registry.registerControl(std::move(descriptor));
    }
    if (stores.setRecArmed && stores.isRecArmed)
    {
        auto descriptor = appDescriptor("recArm", "Record Arm", ControlKind::toggle);
        descriptor.setter = [set = stores.setRecArmed](float v) { set(v > 0.5f); };
        descriptor.getter = [get = stores.isRecArmed] { return get() ? 1.0f : 0.0f; };
        registry.registerControl(std::move(descriptor));
    }
    if (stores.tapTempo)
    {
        auto descriptor = appDescriptor("tapTempo", "Tap Tempo", ControlKind::trigger);
        descriptor.setter = [tap = stores.tapTempo](float v)
        {
            // A value of 0 is skipped, so a button's release does not count as a second tap.
            if (v > 0.0f)
                tap();
        };
        descriptor.getter = [] { return 0.0f; };
        registry.registerControl(std::move(descriptor));
    }
    if (stores.swingIndex && stores.setSwingIndex)
    {
        auto descriptor = appDescriptor(ids::swing.toString(), "Swing", ControlKind::continuous);
        descriptor.max = 5.0f;
        descriptor.steps = 6;
        // Rounds to the nearest index before the cast: 2.5 becomes 3.
        descriptor.setter = [set = stores.setSwingIndex](float v)
        { set(static_cast<int>(halfAwayFromZero(v))); };
        descriptor.getter = [get = stores.swingIndex] { return static_cast<float>(get()); };
        registry.registerControl(std::move(descriptor));
    }
}
} // namespace ovra
