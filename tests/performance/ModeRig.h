#pragma once

#include "model/PadParameters.h"
#include "performance/PerformanceModeManager.h"
#include "support/ProjectModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace ovra::test
{
// A whole project model with the performance model wired the way the machine face wires it:
// the project's history, the engine's sample cache and committer, the effects controller.
struct ModeRig
{
    ModeRig()
    {
        manager.setEditHistory(&project.history);
        manager.setSampleCache(&project.engine.getSampleCache());
        manager.setSampleCommitter(&project.engine);
        manager.setEffectsController(&project.effects);
        manager.isSp1200Mode = [this] { return sp1200; };
    }

    PadParameters& pad(int index) { return project.pads.padParameters(index); }
    const PadParameterMirror& mirror(int index) { return pad(index).mirror(); }

    // Stores the sound unchanged under the id and gives it to the pad.
    void giveSound(int padIndex, const juce::String& id, juce::AudioBuffer<float> sound, double rate)
    {
        ASSERT_TRUE(project.engine.commitSample(id, std::move(sound), rate).ok);
        pad(padIndex).resetSampleInfo(id);
    }

    // A mono sine of the period in frames, starting a quarter period in so that frame 0 is
    // not a crossing.
    static juce::AudioBuffer<float> sine(int frames, double period)
    {
        juce::AudioBuffer<float> sound(1, frames);
        for (int i = 0; i < frames; ++i)
            sound.setSample(0, i,
                            static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi *
                                                        (i + period / 4.0) / period)));
        return sound;
    }

    // A drag of an on-screen fader: the gesture around every position.
    void drag(int fader, std::initializer_list<int> positions)
    {
        manager.beginFaderGesture(fader);
        for (int v : positions)
            manager.handleFaderInput(fader, v);
        manager.endFaderGesture(fader);
    }

    juce::UndoManager& undo() { return project.history.getUndoManager(); }
    int undoSteps() { return undo().getUndoDescriptions().size(); }
    juce::String lastStep() { return undo().getUndoDescription(); }

    ProjectModel project;
    performance::PerformanceModeManager manager{project.pads};
    bool sp1200 = false;
};
} // namespace ovra::test
