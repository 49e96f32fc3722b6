#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Counts every change the framework reports below a tree: property writes, children
// added, removed or moved. Tests use it to prove that an operation run a second time
// writes nothing at all.
class TreeChangeCounter : private juce::ValueTree::Listener
{
public:
    explicit TreeChangeCounter(juce::ValueTree tree)
        : mTree(std::move(tree))
    {
        mTree.addListener(this);
    }

    ~TreeChangeCounter() override { mTree.removeListener(this); }

    TreeChangeCounter(const TreeChangeCounter&) = delete;
    TreeChangeCounter& operator=(const TreeChangeCounter&) = delete;

    int changes() const { return mChanges; }
    void reset() { mChanges = 0; }

private:
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { ++mChanges; }
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { ++mChanges; }
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { ++mChanges; }
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override { ++mChanges; }

    juce::ValueTree mTree;
    int mChanges = 0;
};
