#pragma once

#include "model/PadManager.h"
#include "model/PadParameters.h"

#include <juce_data_structures/juce_data_structures.h>

#include <utility>

namespace ovra::test
{
// One step of the history that names a pad, and names it back when undone.
struct PadNameStep : juce::UndoableAction
{
    PadNameStep(ovra::PadManager& pads, int pad, juce::String name)
        : mPads(pads)
        , mPad(pad)
        , mName(std::move(name))
        , mOld(pads.padParameters(pad).getPadName())
    {
    }
    bool perform() override
    {
        mPads.padParameters(mPad).setPadName(mName);
        return true;
    }
    bool undo() override
    {
        mPads.padParameters(mPad).setPadName(mOld);
        return true;
    }
    ovra::PadManager& mPads;
    int mPad;
    juce::String mName;
    juce::String mOld;
};
} // namespace ovra::test
