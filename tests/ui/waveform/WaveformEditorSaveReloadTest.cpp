// Pads cut and pasted in the waveform editor come back from a real save and reload of the
// project file with their audio (24-bit), names and audio modes.
#include "ui/waveform/WaveformEditorRig.h"

#include "model/Identifiers.h"
#include "project/ProjectDocument.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// Gives the largest absolute difference between two buffers over their channels and samples.
// Buffers of different shape give 1.0e9f, so a lost channel or frame fails a tolerance check
// instead of being read out of bounds.
float largestStep(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return 1.0e9f;
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(a.getSample(c, i) - b.getSample(c, i)));
    return largest;
}
} // namespace

TEST(WaveformEditorSaveReload, CutAndPastedPadsComeBackFromTheProjectFile)
{
    WaveformEditorRig rig;
    rig.loadBusy(0, 2000);
    rig.pad(0).setPadName("Loop");
    rig.show(0);
    // Both ends belong to the range: 500 to 999 is 500 frames, which leaves 1500 of the 2000 on
    // pad 0.
    rig.setPlayRange(0, 500, 999);
    rig.editor.cutSelection();
    deliverQueuedMessages();
    // Mode 2 is not stereo, so the "stereo" read after the reload can only come from the paste.
    rig.pad(2).setAudioMode(2);
    rig.show(2);
    rig.editor.pasteAtCursor();
    deliverQueuedMessages();
    ASSERT_EQ(rig.soundOf(0)->getNumSamples(), 1500);
    ASSERT_EQ(rig.soundOf(2)->getNumSamples(), 500);

    const auto file = rig.pads.folder.file("Edited.ovra");
    auto& document = rig.pads.processor.getProjectDocument();
    const auto saved = document.saveTo(file);
    ASSERT_TRUE(saved.ok) << saved.error;
    // Saving goes on after saveTo returns, so messages are pumped until it is over; opening the
    // file sooner could read it half written.
    ASSERT_TRUE(PadEditRig::pumpUntil([&document] { return !document.isSaving(); }));

    PluginProcessor reloaded;
    const auto opened = reloaded.getProjectDocument().openNow(file);
    ASSERT_TRUE(opened.ok) << opened.error;
    auto& pads = reloaded.getPadManager();
    auto& cache = reloaded.getEngine().getSampleCache();
    // 8388608 is 2 to the 23rd, so this is one step of a signed 24-bit sample on the -1 to 1
    // scale.
    constexpr float oneStep24 = 1.0f / 8388608.0f;
    for (const int pad : {0, 2})
    {
        const auto* before = rig.soundOf(pad);
        const auto* after = cache.getBuffer(pads.padParameters(pad).sampleIdSnapshot());
        ASSERT_NE(after, nullptr) << "pad " << pad;
        // Storing as 24-bit rounds each float sample, so the audio is compared within one and a
        // half steps and not bit for bit.
        EXPECT_LE(largestStep(*before, *after), 1.5f * oneStep24) << "pad " << pad;
    }
    EXPECT_EQ(pads.padParameters(0).getPadName(), "Loop");
    EXPECT_EQ(pads.padParameters(2).getPadName(), "Pasted");
    EXPECT_EQ(pads.padParameters(2).getTree().getProperty(ids::audioMode).toString(), "stereo");
}
} // namespace ovra::test
