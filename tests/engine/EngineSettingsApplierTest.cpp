/*
 * Drives settings through a whole engine and checks that each one arrives where it is used: the
 * sample cache's conditioner, the voice renderer, the live sampler, the master stage and the
 * metronome's click slots. Cached samples serve as a probe, since a setting that alters
 * conditioning has to make them stale. Settings stay in the fixture's engine for the length of a
 * test, so in the tables that walk through several changes the order of rows can matter.
 */
#include "engine/AudioEngine.h"

#include "model/Identifiers.h"
#include "platform/SettingsFolder.h"
#include "support/EngineTestRig.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

namespace
{
// The shared engine rig, with a fresh cache entry to see conditioning settings make stale.
struct EngineSettingsApplier : ovra::test::EngineTestRig
{
    // Puts a silent 16-sample buffer into the cache as "a" and confirms that it counts as current.
    // Without that check, a later "not current" could pass merely because the entry had never been
    // valid.
    void storeFreshEntry()
    {
        auto buffer = std::make_unique<juce::AudioBuffer<float>>(1, 16);
        buffer->clear();
        ASSERT_TRUE(engine.getSampleCache().insertProcessed("a", buffer, 26040.0).ok);
        ASSERT_TRUE(engine.getSampleCache().isCurrent("a"));
    }
};
} // namespace

TEST_F(EngineSettingsApplier, ConditioningSettingsReachTheCacheAndMakeItsEntriesStale)
{
    const struct
    {
        juce::Identifier key;
        juce::var value;
    } cases[] = {
        {ids::engineBitDepth, 8},
        {ids::dcRemovalEnabled, false},
        {ids::inputSlewEnabled, false},
        {ids::sp1200SampleRate, 30000},
    };
    for (const auto& c : cases)
    {
        // The previous row left the entry stale, so a new one is needed for each row to prove its
        // own effect.
        storeFreshEntry();
        EXPECT_TRUE(engine.applyEngineSetting(c.key, c.value).known) << c.key.toString();
        EXPECT_FALSE(engine.getSampleCache().isCurrent("a")) << c.key.toString();
    }
    // All four changes have piled up in the one conditioner by now. Saturation was not in the
    // table and must still be on, which shows that passing on one setting does not disturb its
    // neighbours.
    const auto s = engine.getSampleCache().getConditioner().settings();
    EXPECT_EQ(s.bitDepth, 8);
    EXPECT_FALSE(s.dcRemoval);
    EXPECT_FALSE(s.slew);
    EXPECT_TRUE(s.saturation);
    EXPECT_EQ(s.targetRate, 30000.0);
}

TEST_F(EngineSettingsApplier, VoiceSettingsReachTheRenderer)
{
    engine.applyEngineSetting(ids::loopRepeats, 99);
    // 99 is beyond the allowed range, so the renderer must hold the limited value kept in the
    // settings, not the raw number that was passed in.
    EXPECT_EQ(engine.getRenderer().getLoopLimit(), engine.getEngineSettings().loopRepeats);
    engine.applyEngineSetting(ids::sp1200SevenBitPitch, false);
    EXPECT_FALSE(engine.getRenderer().getSevenBitPitch());
    engine.applyEngineSetting(ids::sp1200Mode, 1);
    EXPECT_EQ(engine.loadStockSamples(), 0) << "a machine mode takes no factory kit";
    EXPECT_FALSE(engine.applyEngineSetting(juce::Identifier("noSuchSetting"), 1).known);
}

TEST_F(EngineSettingsApplier, InputStageSwitchesReachTheLiveSamplerToo)
{
    const struct
    {
        juce::Identifier key;
        // Lambdas without captures convert to this plain function pointer, so each row can carry
        // its own reader.
        bool (*read)(const ovra::LiveSampler::InputStageSwitches&);
    } cases[] = {
        {ids::inputStageEnabled, [](const auto& s) { return s.inputStage; }},
        {ids::inputSaturationEnabled, [](const auto& s) { return s.saturation; }},
        {ids::inputSlewEnabled, [](const auto& s) { return s.slew; }},
        {ids::inputPreampNoiseEnabled, [](const auto& s) { return s.preampNoise; }},
        {ids::inputHfDroopEnabled, [](const auto& s) { return s.hfDroop; }},
        {ids::inputPhaseInversionEnabled, [](const auto& s) { return s.phaseInversion; }},
    };
    for (const auto& c : cases)
    {
        storeFreshEntry();
        // The switches do not all start in the same position, so the test flips whatever it finds.
        // Writing a fixed value could leave a switch unchanged and prove nothing.
        const bool before = c.read(engine.getLiveSampler().getInputStageSwitches());
        engine.applyEngineSetting(c.key, !before);
        EXPECT_EQ(c.read(engine.getLiveSampler().getInputStageSwitches()), !before) << c.key.toString();
        EXPECT_FALSE(engine.getSampleCache().isCurrent("a")) << c.key.toString();
    }
    // The conversion switches beyond the first six are the import path's alone.
    const auto live = engine.getLiveSampler().getInputStageSwitches();
    engine.applyEngineSetting(ids::clockBleedEnabled, false);
    EXPECT_FALSE(engine.getSampleCache().getConditioner().settings().clockBleed);
    EXPECT_EQ(engine.getLiveSampler().getInputStageSwitches().slew, live.slew);
}

TEST_F(EngineSettingsApplier, BitDepthAndTheOutputStageDeriveTheTwelveBitPath)
{
    // The rows run in order on one engine and build on each other. The zipper switched off in the
    // third row stays off when the output stage returns in the fifth, while the DAC flag comes
    // back. The last three rows have both flags off because the depth is no longer 12.
    const struct
    {
        juce::Identifier key;
        juce::var value;
        int depth;
        bool dacInl;
        bool vcaZipper;
    } steps[] = {
        {ids::engineBitDepth, 5, 6, false, false},
        {ids::engineBitDepth, 12, 12, true, true},
        {ids::outputVcaZipperEnabled, false, 12, true, false},
        {ids::outputStageEnabled, false, 12, false, false},
        {ids::outputStageEnabled, true, 12, true, false},
        {ids::engineBitDepth, 16, 16, false, false},
        {ids::engineBitDepth, 25, 24, false, false},
        {ids::engineBitDepth, -1, 6, false, false},
    };
    for (const auto& s : steps)
    {
        engine.applyEngineSetting(s.key, s.value);
        const auto& settings = engine.getEngineSettings();
        EXPECT_EQ(settings.bitDepth, s.depth) << s.key.toString() << " " << s.value.toString();
        EXPECT_EQ(settings.twelveBitPath.dacInl, s.dacInl) << s.key.toString() << " " << s.value.toString();
        EXPECT_EQ(settings.twelveBitPath.vcaZipper, s.vcaZipper)
            << s.key.toString() << " " << s.value.toString();
        // The conditioner gets the limited depth as well: a request for 25 arrives as 24, and -1
        // as 6.
        EXPECT_EQ(engine.getSampleCache().getConditioner().settings().bitDepth, s.depth);
        // The master stage needs both conditions. At 12 bits with the output stage off it does not
        // run, nor does it at 16 bits with the stage on.
        EXPECT_EQ(engine.getMasterStage().readStage().runs, s.depth == 12 && settings.output.stageEnabled);
    }
}

TEST_F(EngineSettingsApplier, PreviewGainIsClampedAndReadable)
{
    EXPECT_EQ(engine.getPreviewGain(), 1.0f);
    const struct
    {
        double value;
        float expected;
    } cases[] = {{1.5, 1.0f}, {-0.2, 0.0f}, {0.4, 0.4f}};
    for (const auto& c : cases)
    {
        engine.applyEngineSetting(ids::previewGain, c.value);
        EXPECT_FLOAT_EQ(engine.getPreviewGain(), c.expected) << c.value;
    }
}

TEST_F(EngineSettingsApplier, TurningAVoicingBlockOnClearsItsFiltersOnce)
{
    engine.prepareToPlay(26040.0, 512);
    // The master stage gives read-only access to its filters. The cast lets the test plant filter
    // state by hand in the engine's own bank, and the reference then shows what later settings do
    // to it.
    auto& bank = const_cast<ovra::VoicingFilterBank&>(engine.getMasterStage().voicing());
    const auto dirty = [&]
    {
        // Marks a different state variable on each side, so a reset that misses one channel or one
        // of the two variables is noticed.
        for (auto& pair : bank.presenceDip)
            pair.left.s1 = pair.right.s2 = 0.25f;
    };
    const auto clear = [&]
    {
        for (const auto& pair : bank.presenceDip)
            if (pair.left.s1 != 0.0f || pair.right.s2 != 0.0f)
                return false;
        return true;
    };

    dirty();
    engine.applyEngineSetting(ids::outputPresenceDipEnabled, true); // already on
    EXPECT_FALSE(clear());
    engine.applyEngineSetting(ids::outputPresenceDipEnabled, false);
    EXPECT_FALSE(clear()) << "switching off touches nothing";
    EXPECT_FALSE(engine.getMasterStage().readStage().presenceSwitch);
    engine.applyEngineSetting(ids::outputPresenceDipEnabled, true);
    EXPECT_TRUE(clear());
    EXPECT_TRUE(engine.getMasterStage().readStage().presenceSwitch);
    dirty();
    engine.applyEngineSetting(ids::outputPresenceDipEnabled, true);
    EXPECT_FALSE(clear()) << "a second 'on' clears nothing";

    // The same for the low-mid block, through the engine's own switch.
    for (auto& pair : bank.lowMid)
        pair.left.s1 = 0.25f;
    // Only a change from off to on clears the filters, so the block has to be switched off first;
    // a lone "on" could find it already on and leave the states alone.
    engine.setLowMidVoicingEnabled(false);
    engine.setLowMidVoicingEnabled(true);
    for (const auto& pair : bank.lowMid)
        ASSERT_EQ(pair.left.s1, 0.0f);
    EXPECT_TRUE(engine.getEngineSettings().output.lowMidVoicing);
}

TEST_F(EngineSettingsApplier, MetronomeSettingsComeFromTheRecorderNode)
{
    juce::ValueTree recorder{ids::recorder};
    // An out-of-range mode or rate falls back to 1 instead of moving to the nearest limit: mode 3
    // gives 1 although 2 is allowed, and rate 4 gives 1. The gain is limited to 0..1, so 1.7
    // becomes 1 and -0.2 becomes 0.
    const struct
    {
        juce::var mode;
        juce::var rate;
        juce::var gain;
        int expectedMode;
        int expectedRate;
        float expectedGain;
    } cases[] = {{3, 4, 1.7, 1, 1, 1.0f}, {-1, 2, -0.2, 1, 2, 0.0f}, {2, 0, 0.3, 2, 0, 0.3f}};
    for (const auto& c : cases)
    {
        recorder.setProperty(ids::metronomeMode, c.mode, nullptr);
        recorder.setProperty(ids::metronomeRate, c.rate, nullptr);
        recorder.setProperty(ids::metronomeGain, c.gain, nullptr);
        engine.applyMetronomeSettings(recorder);
        const auto applied = engine.getMasterStage().getMetronome();
        EXPECT_EQ(applied.mode, c.expectedMode);
        EXPECT_EQ(applied.rateIndex, c.expectedRate);
        EXPECT_FLOAT_EQ(applied.gain, c.expectedGain);
    }
}

TEST_F(EngineSettingsApplier, MetronomeSoundChangesAreLiveAtOnceWhenNoRenderReadsTheOldOne)
{
    ovra::test::TempFolder temp;
    // Sends the settings folder to the temporary one, so the custom click written below lands
    // there and not among the user's own settings. Declared after temp, this object is destroyed
    // before it.
    ovra::test::ScopedEnvironment folder(ovra::platform::settingsFolderOverrideVariable,
                                         temp.path().getFullPathName().toRawUTF8());
    engine.prepareToPlay(48000.0, 512);
    // The live index is asked for again at each check, because a new sound may go live in a
    // different slot.
    auto& slots = engine.getMasterStage().clickSounds();
    EXPECT_TRUE(engine.setMetronomeSound("square"));
    // 1440 samples at 48000 Hz are 30 ms; the generated click is made at the engine's rate.
    EXPECT_EQ(slots.slot(slots.liveIndex()).buffer.getNumSamples(), 1440);
    EXPECT_TRUE(engine.setMetronomeSound("custom")); // no stored file: the classic click
    // The classic click keeps its own rate of 44100 Hz although the engine runs at 48000: 2646
    // samples are 60 ms at that rate.
    EXPECT_EQ(slots.slot(slots.liveIndex()).sampleRate, 44100.0);
    EXPECT_EQ(slots.slot(slots.liveIndex()).buffer.getNumSamples(), 2646);

    // A stored custom click plays once chosen; an unreadable one changes nothing.
    const auto source = temp.file("pick.wav");
    {
        // The inner block ends the writer's life before the file is read back, since destroying
        // the writer completes the WAV file and closes the stream it owns.
        juce::AudioBuffer<float> audio(2, 300);
        audio.clear();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(source), 22050.0, 2, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        writer->writeFromAudioSampleBuffer(audio, 0, 300);
    }
    ASSERT_TRUE(engine.writeCustomMetronomeSound(source));
    EXPECT_TRUE(engine.customMetronomeSoundFile().existsAsFile());
    EXPECT_EQ(engine.customMetronomeSoundFile(), temp.file("metronome-custom.wav"));
    const auto junk = temp.file("junk.wav");
    ASSERT_TRUE(junk.replaceWithText("not audio"));
    EXPECT_FALSE(engine.writeCustomMetronomeSound(junk));
    EXPECT_TRUE(engine.setMetronomeSound("custom"));
    // The slot still holds the first file's 300 samples at 22050 Hz, so the refused junk file did
    // not replace the stored click, and the audio was not resampled on loading.
    EXPECT_EQ(slots.slot(slots.liveIndex()).buffer.getNumSamples(), 300);
    EXPECT_EQ(slots.slot(slots.liveIndex()).sampleRate, 22050.0);
    EXPECT_EQ(engine.getMasterStage().getClickKind(), "custom");

    // A prepare refills the live slot for the stored kind at the new rate.
    EXPECT_TRUE(engine.setMetronomeSound("noise"));
    engine.prepareToPlay(24000.0, 512);
    // The same 30 ms at 24000 Hz: 0.03 * 24000 = 720 samples.
    EXPECT_EQ(slots.slot(slots.liveIndex()).buffer.getNumSamples(), 720);
}
