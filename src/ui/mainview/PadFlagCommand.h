#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <utility>

namespace ovra
{
class SequencerState;

// A pad's mute or solo flag from one value to another as an undoable step; the after-apply
// function runs after every perform and undo (it hands the flags to the engine).
class PadFlagCommand : public juce::UndoableAction
{
public:
    PadFlagCommand(SequencerState& sequencer, int pad, bool mute, bool oldValue, bool newValue,
                   std::function<void()> afterApply);

    bool perform() override { return write(mNew); }
    bool undo() override { return write(mOld); }
    int getSizeInUnits() override { return 16; }

private:
    bool write(bool value);

    SequencerState& mSequencer;
    int mPad;
    bool mMute;
    bool mOld;
    bool mNew;
    std::function<void()> mAfterApply;
};

// A group or master strip field from one value to another as an undoable step, through the
// mixer's stores; the after-apply function runs after every perform and undo.
class StripValueCommand : public juce::UndoableAction
{
public:
    StripValueCommand(std::function<bool(float)> write, float before, float after,
                      std::function<void()> afterApply)
        : mWrite(std::move(write))
        , mBefore(before)
        , mAfter(after)
        , mAfterApply(std::move(afterApply))
    {
    }

    bool perform() override { return apply(mAfter); }
    bool undo() override { return apply(mBefore); }
    int getSizeInUnits() override { return 16; }

private:
    bool apply(float value)
    {
        const bool ok = mWrite(value);
        if (mAfterApply)
            mAfterApply();
        return ok;
    }

    std::function<bool(float)> mWrite;
    float mBefore;
    float mAfter;
    std::function<void()> mAfterApply;
};
} // namespace ovra
