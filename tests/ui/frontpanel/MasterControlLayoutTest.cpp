// The panel as a user sees it: the arrangement of its children in landscape, with large labels
// and in portrait, what it paints, the knobs' effect, and the panel standing in the machine face.
#include "ui/frontpanel/PanelRig.h"

#include "model/Identifiers.h"
#include "ui/FaceTestSupport.h"
#include "ui/face/FaceRig.h"
#include "ui/face/FaceplateComponent.h"
#include "ui/face/MachinePalette.h"
#include "ui/UiWaits.h"

using namespace ovra::test;

namespace
{
int pixelsOf(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    return area.getWidth() * area.getHeight() -
           ComponentSnapshot::countDiffering(image, area, colour, tolerance);
}
} // namespace

TEST(MasterControlLayout, LandscapeAt400By640)
{
    LoadedFaceAssets assets;
    PanelRig rig;
    auto& panel = rig.panel;
    EXPECT_EQ(panel.getComponentID(), "masterControl");
    EXPECT_EQ(panel.lcd().getBounds(), juce::Rectangle<int>(0, 42, 400, 115));
    EXPECT_EQ(panel.tempoKey().getBounds(), juce::Rectangle<int>(54, 177, 33, 32));
    EXPECT_EQ(panel.enterKey().getBounds().getX(), 28 + 3 * 86 + (86 - 33) / 2);
    EXPECT_EQ(panel.mixVolumeKnob().getBounds(), juce::Rectangle<int>(81, 245, 60, 60));
    EXPECT_EQ(panel.metronomeVolumeKnob().getBounds(), juce::Rectangle<int>(259, 245, 60, 60));
    EXPECT_EQ(panel.numpadButton(0).getX(), 48 + (304 - 33) / 2) << "0 centred on the whole numpad";
    EXPECT_EQ(panel.numpadButton(8).getX(), 48 + 101 + (101 - 33) / 2);
    EXPECT_FALSE(panel.settingsButton().isVisible());
    EXPECT_TRUE(panel.mixVolumeKnob().isVisible());
    for (const auto* id : {"button-tempo", "button-left", "button-right", "button-enter", "button-numpad-0",
                           "button-numpad-9", "knob-mix-volume", "knob-metronome-volume"})
        EXPECT_NE(ComponentSnapshot::findById(panel, id), nullptr) << id;

    const auto image = ComponentSnapshot::renderAndWrite(panel, "master-control-landscape");
    EXPECT_EQ(pixelsOf(image, {0, 629, 400, 3}, ovra::palette::accent, 0), 1200) << "the accent rule";
    EXPECT_GT(pixelsOf(image, {panel.tempoKey().getX() - 10, 177, 53, 32}, ovra::palette::text), 0)
        << "the Tempo caption";
    ComponentSnapshot::renderAndWrite(panel, "master-control-landscape-2x", 2.0f);
}

TEST(MasterControlLayout, LargeLabelsShowTheSettingsButtonAndHideTheKnobs)
{
    LoadedFaceAssets assets;
    PanelRig rig;
    auto& panel = rig.panel;
    int clicks = 0;
    panel.onSettingsClicked = [&clicks] { ++clicks; };
    panel.setLabelScale(true);
    EXPECT_TRUE(panel.settingsButton().isVisible());
    EXPECT_FALSE(panel.mixVolumeKnob().isVisible());
    EXPECT_FALSE(panel.metronomeVolumeKnob().isVisible());
    EXPECT_FLOAT_EQ(panel.sectionTitle().textScale, 1.25f);
    EXPECT_EQ(panel.settingsButton().getBounds(), juce::Rectangle<int>(356, 1, 44, 44));
    EXPECT_EQ(panel.lcd().getBounds(), juce::Rectangle<int>(0, 50, 400, 115));
    EXPECT_EQ(panel.tempoKey().getBounds(), juce::Rectangle<int>(28 + (86 - 44) / 2, 173, 44, 42));
    const auto image = ComponentSnapshot::renderAndWrite(panel, "master-control-large-labels");
    EXPECT_EQ(pixelsOf(image, {0, 633, 400, 3}, ovra::palette::accent, 0), 1200);

    rig.showOnDesktop();
    rig.click(panel.settingsButton());
    EXPECT_EQ(clicks, 1);
    panel.setLabelScale(false);
    EXPECT_TRUE(panel.mixVolumeKnob().isVisible());
    EXPECT_FALSE(panel.settingsButton().isVisible());
}

TEST(MasterControlLayout, PortraitKeepsTheLcdProportionsAndTheKnobs)
{
    LoadedFaceAssets assets;
    PanelRig rig;
    auto& panel = rig.panel;
    int taps = 0;
    panel.setOnLcdTapped([&taps] { ++taps; });
    panel.setSize(300, 400);
    panel.setPortraitLayout(true);
    const int lcdHeight = static_cast<int>(std::nearbyint(292.0f * 115.9f / 275.76f));
    EXPECT_EQ(panel.lcd().getBounds(), juce::Rectangle<int>(4, 6, 292, lcdHeight));
    EXPECT_EQ(panel.tempoKey().getBounds(), juce::Rectangle<int>(28 + (61 - 44) / 2, lcdHeight + 16, 44, 42));
    EXPECT_TRUE(panel.mixVolumeKnob().isVisible());
    EXPECT_FALSE(panel.sectionTitle().isVisible());
    EXPECT_EQ(panel.mixVolumeKnob().getWidth(), 50) << "at most the portrait maximum";
    ComponentSnapshot::renderAndWrite(panel, "master-control-portrait");

    rig.showOnDesktop();
    rig.click(panel.lcd());
    EXPECT_EQ(taps, 1) << "a tap on the LCD shows or hides the portrait numpad";

    panel.setSize(300, 200); // too low for the knobs
    EXPECT_EQ(panel.mixVolumeKnob().getWidth(), 42);
    EXPECT_EQ(panel.mixVolumeKnob().getY(), lcdHeight + 2 + 80);

    panel.setPortraitLayout(false);
    rig.click(panel.lcd());
    EXPECT_EQ(taps, 1) << "landscape: the LCD takes no taps";
    EXPECT_TRUE(panel.sectionTitle().isVisible());
}

TEST(MasterControlLayout, ANarrowPanelKeepsItsButtonSizes)
{
    PanelRig rig;
    rig.panel.setSize(50, 640);
    EXPECT_EQ(rig.panel.tempoKey().getBounds(), juce::Rectangle<int>(12, 177, 33, 32));
    EXPECT_EQ(rig.panel.enterKey().getBounds(), juce::Rectangle<int>(12, 177, 33, 32));
}

TEST(MasterControlLayout, KnobsSetTheGainsAndAssignTheirAddresses)
{
    PanelRig rig;
    float mix = -1.0f;
    float metronome = -1.0f;
    rig.panel.services.mixes.onMixVolumeChanged = [&mix](float gain) { mix = gain; };
    rig.panel.services.mixes.onMetronomeVolumeChanged = [&metronome](float gain) { metronome = gain; };
    rig.panel.mixVolumeKnob().setValue(127.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(mix, 3.9810717f);
    rig.panel.mixVolumeKnob().setValue(0.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(mix, 0.0f);
    rig.panel.metronomeVolumeKnob().setValue(127.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(metronome, 1.0f);
    EXPECT_DOUBLE_EQ(
        static_cast<double>(rig.project.sequencer.getSequencerTree().getProperty(ovra::ids::metronomeGain)),
        1.0);
    rig.panel.setMixVolumeKnobFromGain(1.0f);
    EXPECT_EQ(rig.panel.mixVolumeKnob().getValue(), 64.0);
    EXPECT_FLOAT_EQ(mix, 0.0f) << "set without a notification";
}

TEST(MasterControlLayout, ThePanelStandsInTheMachineFace)
{
    FaceRig face;
    FaceplateComponent plate{face.processor()};
    plate.setBounds(0, 0, 1000, 760);
    auto& panel = plate.top().masterControl();
    EXPECT_EQ(panel.getParentComponent(), &plate.top());
    EXPECT_FALSE(panel.getBounds().isEmpty());
    EXPECT_EQ(panel.lcd().rowText(0), "Seg 01    " + juce::String::charToString(0x266A) + " =  90.00");

    UiDriver driver(plate);
    ASSERT_TRUE(ovra::test::waitForWindowArrival(plate)); // it opens under the pointer
    // The face's programming keys open the set-up pages: Quantize is the seventh.
    auto& quantize = plate.top().programming().button(6);
    driver.click(driver.centreOf(quantize));
    EXPECT_EQ(panel.lcd().rowText(0), centredRow("Auto-Correct"));
    driver.click(driver.centreOf(panel.tempoKey()));
    EXPECT_EQ(plate.top().performanceMode().getMode(), 0) << "Tempo leaves the page";
    driver.click(driver.centreOf(panel.tempoKey())); // and ends the tempo entry it opened
    EXPECT_FALSE(panel.pages().tempo.isActive());
    driver.click(driver.centreOf(panel.numpadButton(4)));
    driver.click(driver.centreOf(panel.numpadButton(2)));
    EXPECT_EQ(face.processor().getSequencerState().getActiveSegment(), 42);
    ComponentSnapshot::renderAndWrite(plate, "master-control-on-face");
}
