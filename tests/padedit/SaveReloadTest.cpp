// Derived samples keep their edit tags through a real save and reload of the project file, and a
// second round trip changes no byte.
#include "PadEditRig.h"

#include "padedit/BufferEdits.h"
#include "padedit/ChopExport.h"
#include "padedit/DerivedSampleEdits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovra::test
{
namespace
{
// Saving goes on after saveTo() has returned, so this pumps until isSaving() is false. Opening the
// file earlier could meet a half-written project.
bool waitForSave(project::ProjectDocument& document)
{
    return PadEditRig::pumpUntil([&document] { return !document.isSaving(); });
}

// Saves and waits until the file is complete, so a caller can open it on the next line. The ASSERT
// macros need a void function and leave just this helper: after a failure here the calling test
// still runs on.
void saveTo(PluginProcessor& processor, const juce::File& file)
{
    const auto saved = processor.getProjectDocument().saveTo(file);
    ASSERT_TRUE(saved.ok) << saved.error;
    ASSERT_TRUE(waitForSave(processor.getProjectDocument()));
}

// Goes from the pad's sample id to the buffer in the same processor's cache, so the same pad can
// be compared across two processors. The result may be null and belongs to the cache.
const juce::AudioBuffer<float>* soundOfPad(PluginProcessor& processor, int pad)
{
    const auto id = processor.getPadManager().padParameters(pad).sampleIdSnapshot();
    return processor.getEngine().getSampleCache().getBuffer(id);
}

// The largest difference, relative to the power of two at or above the sound's peak: the
// project stores a sound past full scale shifted down by that power, in 24 bits.
float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Buffers of different shape get a value far above the tolerance used below, which also keeps
    // the loops from reading past the shorter one.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return 1.0e9f;
    float peak = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        peak = std::max(peak, a.getMagnitude(ch, 0, a.getNumSamples()));
    float scale = 1.0f;
    // Doubles from 1 until the peak fits: a peak of 0.9 leaves 1, exactly 1.0 also leaves 1, and
    // 3.2 goes through 2 to 4. A difference of 0.0004 then counts as 0.0001.
    while (scale < peak)
        scale *= 2.0f;
    float largest = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(a.getSample(ch, i) - b.getSample(ch, i)) / scale);
    return largest;
}
} // namespace

TEST(PadEditSaveReload, DerivedPadsReloadUnderTheirProjectKeysWithTheSameTags)
{
    PadEditRig rig;
    for (int pad = 0; pad < 4; ++pad)
        rig.load(pad, rig.writeTone("tone" + juce::String(pad) + ".wav", 0.3f + 0.1f * pad));
    ASSERT_EQ(normalizePadSample(rig.services, 0), 0);
    // Must come before the gain edit on pad 1, whose id is expected to end in #nomk.
    rig.processor.getPadManager().setMakeupGainEnabled(false);
    ASSERT_EQ(applySpInputGain(rig.services, 1, 12), 0);
    TimeStretchEngine::Options options;
    options.percent = 150.0f;
    ASSERT_EQ(timestretchPadSample(rig.services, 2, options), 0);
    // Two regions make two chops. Exported to bank 1 they land on pads 1 * 8 + 0 and 1 * 8 + 1,
    // which are the pads 8 and 9 read further down.
    rig.pad(3).replaceRegions({{0.0f, 0.25f, 0, "Chop 1"}, {0.5f, 0.75f, 1, "Chop 2"}});
    ChopExportServices chops;
    chops.padManager = &rig.processor.getPadManager();
    chops.sampleCache = &rig.cache();
    chops.sampleCommitter = &rig.processor.getEngine();
    ASSERT_EQ(exportChopsToPads(chops, 3, 1, false).status, 0);

    const auto file = rig.folder.file("Derived.ovra");
    saveTo(rig.processor, file);

    PluginProcessor reloaded;
    const auto opened = reloaded.getProjectDocument().openNow(file);
    ASSERT_TRUE(opened.ok) << opened.error;
    // Reads the id afresh at each call, so after the later gain edit and its undo it gives the
    // pad's current id, not the one just after opening.
    auto idOf = [&reloaded](int pad)
    { return reloaded.getPadManager().padParameters(pad).sampleIdSnapshot(); };
    // The part before the first # is the project key, bank letter and pad number counted from 1:
    // pad 0 is A:1 and pad 9, the second of the second bank, is B:2. The edit tags follow it
    // unchanged.
    EXPECT_EQ(idOf(0), "ovra:A:1#norm");
    EXPECT_EQ(idOf(1), "ovra:A:2#ig12#nomk");
    EXPECT_EQ(idOf(2), "ovra:A:3#ts:1500-c");
    EXPECT_TRUE(idOf(9).startsWith("ovra:B:2#chop2:")) << idOf(9);

    // 8388608 is 2 to the 23rd, so this is one step of a signed 24-bit sample at full scale.
    constexpr float oneStep24 = 1.0f / 8388608.0f;
    // The three edited pads and the two that received chops; pad 3, the source of the chops, is
    // not compared here.
    for (const int pad : {0, 1, 2, 8, 9})
    {
        const auto* saved = soundOfPad(rig.processor, pad);
        const auto* read = soundOfPad(reloaded, pad);
        ASSERT_NE(saved, nullptr);
        ASSERT_NE(read, nullptr) << pad;
        EXPECT_LE(largestDifference(*saved, *read), 1.5f * oneStep24) << "pad " << pad;
    }

    // The input gain is rebuilt from the gain base the file carried.
    PadSampleServices services;
    // Each pointer has to come from the reloaded processor. One taken from the rig would edit
    // against a cache that knows the samples under other ids.
    services.padManager = &reloaded.getPadManager();
    services.sampleCache = &reloaded.getEngine().getSampleCache();
    services.committer = &reloaded.getEngine();
    services.history = &reloaded.getEditHistory();
    services.derived = &reloaded.getDerivedSamples();
    // Going from 12 to 6 must replace the earlier gain, not add to it: the id below carries #ig6
    // alone, and the audio is checked against the stage run once on the base.
    ASSERT_EQ(applySpInputGain(services, 1, 6), 0);
    EXPECT_EQ(idOf(1), "ovra:A:2#ig6#nomk");
    const auto* base = services.sampleCache->getBuffer("ovra:A:2");
    ASSERT_NE(base, nullptr);
    // A copy, because the gain stage works in place and would otherwise change the base held in
    // the cache.
    juce::AudioBuffer<float> expected(*base);
    applyInputGainStage(expected, 6, true, services.sampleCache->getConditioner().settings(),
                        services.sampleCache->getRate("ovra:A:2").value_or(0.0));
    EXPECT_EQ(PadEditRig::bytesOf(*soundOfPad(reloaded, 1)), PadEditRig::bytesOf(expected));
    // Takes pad 1 back to the gain of 12, so the second project is saved from the pads as they
    // were read.
    ASSERT_TRUE(reloaded.getEditHistory().undo());

    // A second round trip changes no byte.
    const auto second = rig.folder.file("Again.ovra");
    saveTo(reloaded, second);
    PluginProcessor again;
    ASSERT_TRUE(again.getProjectDocument().openNow(second).ok);
    for (int pad = 0; pad < 32; ++pad)
    {
        EXPECT_EQ(again.getPadManager().padParameters(pad).sampleIdSnapshot(), idOf(pad));
        const auto* first = soundOfPad(reloaded, pad);
        const auto* next = soundOfPad(again, pad);
        // Covers empty pads: both sides must be null or neither. Being an ASSERT, it also stops
        // the test before a null buffer is dereferenced.
        ASSERT_EQ(first == nullptr, next == nullptr) << pad;
        if (first != nullptr)
        {
            // Exact equality, where the first trip was allowed 1.5 steps: a sound that has been
            // through the file once must come out of it the same again.
            EXPECT_EQ(PadEditRig::bytesOf(*first), PadEditRig::bytesOf(*next)) << "pad " << pad;
        }
    }
}
} // namespace ovra::test
