#pragma once

#include "model/PadParameters.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// Writes a command's stored values straight to a pad's tree, past the undo manager (the
// command is the step), inside one mirror batch that lasts as long as this object. A pad
// without a tree takes nothing: the caller checks isValid first.
class PadTreeBatch
{
public:
    explicit PadTreeBatch(PadParameters& pad) noexcept
        : mBatch(pad)
        , mTree(pad.getTree())
    {
    }
    PadTreeBatch(const PadTreeBatch&) = delete;
    PadTreeBatch& operator=(const PadTreeBatch&) = delete;

    bool isValid() const { return mTree.isValid(); }
    void set(const juce::Identifier& property, const juce::var& value)
    {
        mTree.setProperty(property, value, nullptr);
    }
    juce::ValueTree& tree() noexcept { return mTree; }

private:
    const PadParameters::ScopedMirrorBatch mBatch;
    juce::ValueTree& mTree;
};
} // namespace ovra
