#pragma once

#include "padedit/PadToneSettings.h"
#include "padedit/PadTreeShape.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class IPadManager;
class PadParameters;

// A pad's playback, filter, envelope, routing and strip settings, as its mirror holds them.
struct PadParamSnapshot : PadToneSettings
{
    float volume = 1.0f;
    float pan = 0.0f;
    float pitch = 0.0f;
    float finePitchCents = 0.0f;
    float turntableCleanPitch = 0.0f;
    int channelAssignment = 1;
    int mixGroup = 1;
    float stripEqHi = 0.0f;
    float stripEqHiMid = 0.0f;
    float stripEqLoMid = 0.0f;
    float stripEqLow = 0.0f;
    float stripComp = 0.0f;
    float stripFader = 1.0f;
    int audioMode = 0;
    int triggerMode = 0;
    int pitchMode = 0;

    static PadParamSnapshot capture(const PadParameters& pad);
    // Writes every value back (no undo manager), held to its range, as one mirror batch.
    void applyTo(PadParameters& pad) const;
};

// The undo step of a change to all of a pad's settings at once (a pad delete resets them).
class PadParamResetCommand : public juce::UndoableAction
{
public:
    PadParamResetCommand(IPadManager* padManager, int pad, PadParamSnapshot before, PadParamSnapshot after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 264; }

private:
    bool write(const PadParamSnapshot& snapshot);

    IPadManager* mPadManager;
    int mPad;
    PadParamSnapshot mBefore;
    PadParamSnapshot mAfter;
};

// The undo step of a change to a pad tree's whole property set, written back exactly as it was.
class PadPropertiesCommand : public juce::UndoableAction
{
public:
    PadPropertiesCommand(IPadManager* padManager, int pad, PadTreeShape before, PadTreeShape after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 64 + 32 * (mBefore.properties.size() + mAfter.properties.size()); }

private:
    bool write(const PadTreeShape& shape);

    IPadManager* mPadManager;
    int mPad;
    PadTreeShape mBefore;
    PadTreeShape mAfter;
};
} // namespace ovra
