#pragma once

#include "engine/IPadTrigger.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ovra::test
{
// A pad trigger that writes down what the control targets asked of it ("press 3 0.5",
// "release 3").
class RecordingPadTrigger final : public IPadTrigger
{
public:
    void triggerPad(int, float) override {}
    void releasePad(int) override {}
    void triggerPadDirect(int, float, float) override {}
    void releasePadDirect(int) override {}
    void pressPad(int, float) override {}
    void releasePressedPad(int) override {}
    void startNoteRepeat(int, int, float) override {}
    void stopNoteRepeat(int) override {}
    void clearNoteRepeats() override {}
    void setNoteRepeatTicks(int) override {}
    void pressFromControl(int pad, float value) override
    {
        calls.push_back("press " + juce::String(pad) + " " + juce::String(value));
    }
    void releaseFromControl(int pad) override { calls.push_back("release " + juce::String(pad)); }

    std::vector<juce::String> calls;
};
} // namespace ovra::test
