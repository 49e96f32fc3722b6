#pragma once

#include "controls/ControlRegistry.h"

#include <functional>
#include <vector>

namespace ovra
{
class IPadManager;
class IPadTrigger;
class PadParameters;

// What the machine targets need of the processor: the pads, the pad trigger and the transport,
// record and swing functions. Missing entries leave their targets out.
struct MachineTargetStores
{
    IPadManager* pads = nullptr;
    IPadTrigger* trigger = nullptr;
    std::function<void(bool)> setRunning;
    std::function<bool()> isRunning;
    std::function<void(bool)> setRecArmed;
    std::function<bool()> isRecArmed;
    std::function<void()> tapTempo;
    // The machine's memory mode; 0 is off.
    std::function<int()> machineMode;
    // Swing as a step 0..5.
    std::function<int()> swingIndex;
    std::function<void(int)> setSwingIndex;
};

// One sound parameter of a pad as a control target: the pad tree property it writes live.
struct PadParameterTarget
{
    const char* id;
    const char* label;
    const char* unit;
    float min;
    float max;
    float defaultValue;
    int steps;
    float skew;
    std::function<float(const PadParameters&)> read;
    std::function<void(PadParameters&, float)> write;
    std::function<float(float)> fromNormalized;
    std::function<float(float)> toNormalized;
};

// The 16 sound parameters of a pad, in registration order.
const std::vector<PadParameterTarget>& padParameterTargets();

// A controller position 0..1 as whole semitones -16..16 with 0 at 64/127, and back.
float pitchFromNormalized(float position);
float pitchToNormalized(float semitones);

// Registers the trigger and the 16 sound parameters of every pad ("pad.<n>"), then "runStop",
// "recArm", "tapTempo" and "swing" in "app". Every value is written live, without an undo step.
// Message thread only.
void registerMachineTargets(ControlRegistry& registry, const MachineTargetStores& stores);
} // namespace ovra
