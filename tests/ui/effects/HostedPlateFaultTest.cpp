// A hosted plug-in that runs but leaves its input untouched is not shown as working: in the rack,
// at the default window size and upright, its plate's lamp turns from green to amber and a line
// under the knobs says so, in type that reads; a plug-in that changes the sound keeps the green
// lamp and no such line.
#include "ui/SnapshotContrast.h"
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

TEST(HostedPlateFault, APlugInThatLeavesItsInputUntouchedLightsItsLampAmberAndSaysSo)
{
    const auto passThrough = describeSafeFixture(params40Fixture());
    const auto gain = describeSafeFixture(gainFixture());
    for (const auto size : {juce::Point<int>(894, 671), juce::Point<int>(700, 1000)})
    {
        SCOPED_TRACE(size.toString());
        MainViewRig rig;
        auto& processor = rig.rig.processor();
        processor.getPluginSettings().knownPlugins().addType(passThrough);
        processor.getPluginSettings().knownPlugins().addType(gain);
        processor.prepareToPlay(48000.0, 512);
        auto& effects = processor.getEffectsController();
        const int64_t ids[] = {effects.addHostedEffect(EffectChainTarget::Pad, 0, passThrough, 0),
                               effects.addHostedEffect(EffectChainTarget::Pad, 0, gain, 1)};
        const auto running = [&](int i)
        { return dynamic_cast<HostedEffect*>(effects.findRunningEffect(EffectChainTarget::Pad, 0, ids[i])); };
        ASSERT_TRUE(rig.waitFor([&] { return running(0) != nullptr && running(0)->isLoaded() && running(1) != nullptr && running(1)->isLoaded(); }));
        rig.view->setSize(size.x, size.y);
        rig.view->setVisible(true);
        rig.view->openEffectsRack(EffectChainTarget::Pad, 0, -1);
        auto* rack = rig.view->effectsRack();
        ASSERT_NE(rack, nullptr);

        // Noise through both plug-ins, as the chain runs them.
        juce::Random random(5);
        juce::AudioBuffer<float> buffer(2, 512);
        for (int block = 0; block < 100; ++block)
            for (int i : {0, 1})
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int s = 0; s < 512; ++s)
                        buffer.setSample(ch, s, random.nextFloat() - 0.5f);
                running(i)->process(buffer, 512, nullptr, nullptr);
            }
        ASSERT_TRUE(running(0)->passesInputThrough());
        ASSERT_FALSE(running(1)->passesInputThrough());

        for (int i : {0, 1})
        {
            SCOPED_TRACE(i == 0 ? "untouched" : "working");
            auto& plate = *rack->row(i).hostedFaceplate;
            plate.refresh();
            EXPECT_EQ(plate.getModel().passesInputThrough, i == 0);
            EXPECT_EQ(plate.getModel().statusText, i == 0 ? juce::String("Passes its input through unprocessed") : juce::String());
            auto& viewport = rack->viewport();
            viewport.setViewPosition(
                0, std::max(0, viewport.getViewedComponent()->getLocalArea(&plate, plate.getLocalBounds()).getY() - 40));
            deliverQueuedMessages();
            const auto image = ComponentSnapshot::renderAndWrite(
                *rack, "hosted-plate-fault-" + juce::String(i) + "-" + juce::String(size.x) + "x" + juce::String(size.y));
            const auto switchArea = rack->getLocalArea(&plate, plate.bypassArea()).toNearestInt();
            const int green = platePixelsNear(image, switchArea, juce::Colour(0xFF46E06A));
            const int amber = platePixelsNear(image, switchArea, ui::platecontrols::faultyLampColour);
            EXPECT_EQ(amber > 0, i == 0) << "amber lamp: " << amber << " pixels";
            EXPECT_EQ(green > 0, i == 1) << "green lamp: " << green << " pixels";
            if (i == 0)
            {
                const auto line = rack->getLocalArea(&plate, plate.passThroughArea()).toNearestInt();
                EXPECT_GE(line.getHeight(), 11);
                EXPECT_GE(inkContrastAgainstMedian(image, line), 4.5) << "the line reads";
            }
        }
        rack->dismiss();
        processor.releaseResources();
    }
}
} // namespace ovra::test
