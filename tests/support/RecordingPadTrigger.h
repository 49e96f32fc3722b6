#pragma once

#include "engine/IPadTrigger.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ovra::test
{
// A pad trigger that writes down what it is asked: the grid's triggers and releases in `log`
// ("+3" a trigger of pad 3, "-3" a release), the control targets' presses and releases in
// `calls` ("press 3 0.5", "release 3").
struct RecordingPadTrigger : IPadTrigger
{
    void triggerPad(int pad, float) override { log.push_back("+" + juce::String(pad)); }
    void releasePad(int pad) override { log.push_back("-" + juce::String(pad)); }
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

    std::vector<juce::String> log;
    std::vector<juce::String> calls;
};
} // namespace ovra::test
