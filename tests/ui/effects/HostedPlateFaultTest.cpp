// A hosted plug-in that cannot run at the program's settings is shown as failed from the start: in
// the rack, at the default window size and upright, its plate's lamp is amber and the plate says
// which setting it cannot run at; a plug-in that runs keeps the green lamp whatever it does to the
// sound (a compressor below its threshold leaves it untouched).
#include "effectcontrol/EffectsController.h"
#include "hosting/HostedEffect.h"
#include "hosting/PluginSettings.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/PluginFixtures.h"
#include "ui/effects/HostedFaceplateComponent.h"
#include "ui/effects/PlateControls.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/mainview/MainViewRig.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// How many pixels of the area are within a few steps of the colour.
int platePixelsNear(const juce::Image& image, const juce::Rectangle<int>& area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            if (std::abs(c.getRed() - colour.getRed()) < 12 && std::abs(c.getGreen() - colour.getGreen()) < 12 &&
                std::abs(c.getBlue() - colour.getBlue()) < 12)
                ++count;
        }
    return count;
}
} // namespace

TEST(HostedPlateFault, APlugInThatCannotRunSaysSoFromTheStartAndOneThatRunsNeverLightsTheLamp)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "system plug-ins without C++ objects behind their interfaces";
#endif
    const juce::File reverbBundle("/usr/lib/vst3/ZamVerb.vst3");
    const juce::File compressorBundle("/usr/lib/vst3/ZamCompX2.vst3");
    if (!reverbBundle.exists() || !compressorBundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";
    const auto reverb = describeSafeFixture(reverbBundle);
    const auto compressor = describeSafeFixture(compressorBundle);
    for (const auto size : {juce::Point<int>(894, 671), juce::Point<int>(700, 1000)})
    {
        SCOPED_TRACE(size.toString());
        MainViewRig rig;
        auto& processor = rig.rig.processor();
        trialInProgram(processor.getPluginSettings().creationTrials());
        processor.getPluginSettings().knownPlugins().addType(reverb);
        processor.getPluginSettings().knownPlugins().addType(compressor);
        processor.prepareToPlay(48000.0, 512);
        auto& effects = processor.getEffectsController();
        const int64_t ids[] = {effects.addHostedEffect(EffectChainTarget::Pad, 0, reverb, 0),
                               effects.addHostedEffect(EffectChainTarget::Pad, 0, compressor, 1)};
        const auto running = [&](int i)
        { return dynamic_cast<HostedEffect*>(effects.findRunningEffect(EffectChainTarget::Pad, 0, ids[i])); };
        ASSERT_TRUE(rig.waitFor([&] { return running(0) != nullptr && !running(0)->isLoading() &&
                                             running(1) != nullptr && running(1)->isLoaded(); }, 120000));
        rig.view->setSize(size.x, size.y);
        rig.view->setVisible(true);
        rig.view->openEffectsRack(EffectChainTarget::Pad, 0, -1);
        auto* rack = rig.view->effectsRack();
        ASSERT_NE(rack, nullptr);

        // No sound has been played: the reverb says it cannot run from the start.
        ASSERT_FALSE(running(0)->isLoaded());
        // The compressor at its defaults (threshold 0 dB) leaves quiet noise untouched.
        juce::Random random(5);
        juce::AudioBuffer<float> buffer(2, 512);
        for (int block = 0; block < 100; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < 512; ++s)
                    buffer.setSample(ch, s, 0.2f * (random.nextFloat() - 0.5f));
            running(1)->process(buffer, 512, nullptr, nullptr);
        }

        for (int i : {0, 1})
        {
            SCOPED_TRACE(i == 0 ? "cannot run" : "below threshold");
            auto& plate = *rack->row(i).hostedFaceplate;
            plate.refresh();
            using State = ui::HostedFaceplateModel::State;
            EXPECT_EQ(plate.getModel().state, i == 0 ? State::Failed : State::Ready);
            if (i == 0)
                EXPECT_TRUE(plate.getModel().statusText.startsWith("Cannot run")) << plate.getModel().statusText;
            else
                EXPECT_TRUE(plate.getModel().statusText.isEmpty()) << plate.getModel().statusText;
            auto& viewport = rack->viewport();
            viewport.setViewPosition(
                0, std::max(0, viewport.getViewedComponent()->getLocalArea(&plate, plate.getLocalBounds()).getY() - 40));
            deliverQueuedMessages();
            const auto image = ComponentSnapshot::renderAndWrite(
                *rack, "hosted-plate-fault-" + juce::String(i) + "-" + juce::String(size.x) + "x" + juce::String(size.y));
            const auto switchArea = rack->getLocalArea(&plate, plate.bypassArea()).toNearestInt();
            const int green = platePixelsNear(image, switchArea, juce::Colour(0xFF46E06A));
            // A failed plate is dimmed as a whole, its lamp with it.
            const int amber =
                platePixelsNear(image, switchArea, ui::platecontrols::faultyLampColour) +
                platePixelsNear(image, switchArea, ui::platecontrols::faultyLampColour.overlaidWith(juce::Colour(0x52000000)));
            EXPECT_EQ(amber > 0, i == 0) << "amber lamp: " << amber << " pixels";
            EXPECT_EQ(green > 0, i == 1) << "green lamp: " << green << " pixels";
        }
        rack->dismiss();
        processor.releaseResources();
    }
}
} // namespace ovra::test
