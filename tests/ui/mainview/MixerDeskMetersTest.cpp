// The desk's meters over the engine rendering on a thread of its own, as the audio device
// renders: the meters follow the audio and the render takes no lock of theirs.
#include "engine/AudioEngine.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorTestRig.h"
#include "support/MessagePump.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mixer/MixerDeskComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

TEST(MixerDeskMeters, MetersFollowTheAudioTheEngineRendersOnItsOwnThread)
{
    ovra::test::MainViewRig rig;
    auto& processor = rig.rig.processor();
    for (int pad = 1; pad < 32; ++pad)
        processor.getPadManager().padParameters(pad).resetSampleInfo({});
    // A sound that lasts as long as the wait below may: a slow message loop still sees it play.
    ovra::test::giveConstantSound(processor, 0, "sound:meter", 0.5f, 26040 * 60);
    rig.view->setVisible(true);
    ovra::test::UiDriver driver(*rig.view);
    rig.view->openView(ovra::ui::ViewId::mixerDesk);
    auto& desk = *rig.view->mixerDesk();
    auto* strip = desk.stripShowing({ovra::ui::MixerStripRef::Pad, 0});
    ASSERT_NE(strip, nullptr);

    processor.prepareToPlay(26040.0, 256);
    std::atomic<bool> running{true};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> block(2, 256);
            juce::MidiBuffer midi;
            while (running.load())
            {
                block.clear();
                processor.processBlock(block, midi);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    processor.getEngine().triggerPad(0, 1.0f);
    float loudest = ovra::ui::MixerMeterComponent::silenceDb;
    float masterLevel = ovra::ui::MixerMeterComponent::silenceDb;
    // Each meter draws at its own timer's ticks: both are waited for.
    const bool heard = ovra::test::pumpMessagesUntil(
        [&]
        {
            loudest = std::max(loudest, strip->meter().drawnLevelDb());
            masterLevel = std::max(masterLevel, desk.masterStrip().meter().drawnLevelDb());
            return loudest > -20.0f && masterLevel > -60.0f;
        },
        60.0);
    running.store(false);
    audio.join();
    processor.releaseResources();
    EXPECT_TRUE(heard) << "the pad's meter reached " << loudest << " dB";
    EXPECT_GT(masterLevel, -60.0f) << "the master meter moves too";
}
