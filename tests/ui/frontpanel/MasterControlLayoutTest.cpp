// The panel as a user sees it: the arrangement of its children in landscape, with large labels
// and in portrait, what it paints, the knobs' effect, and the panel standing in the machine face.
#include "ui/frontpanel/PanelRig.h"

#include "model/Identifiers.h"
#include "ui/FaceTestSupport.h"
#include "ui/UiWaits.h"
#include "ui/face/FaceRig.h"
#include "ui/kit/MachinePalette.h"
#include "ui/mainview/FaceplateComponent.h"

#include <algorithm>
#include <vector>

using namespace ovra::test;

namespace
{
// Counts the pixels that match a colour by subtracting those that differ from the size of the
// area. A tolerance of 0 asks for the exact colour: an area of 400 by 3 with no differing pixel
// gives 1200.
int pixelsOf(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    return area.getWidth() * area.getHeight() -
           ComponentSnapshot::countDiffering(image, area, colour, tolerance);
}
} // namespace

// What a user relies on in the panel's landscape arrangement: every key and knob sits inside
// the panel and shows, none covers another, a press at its centre reaches it, the LCD is above
// the keys, the 0 sits centred under the numpad's columns, and the accent rule and captions
// are drawn.
TEST(MasterControlLayout, LandscapeAt400By640)
{
    LoadedFaceAssets assets;
    PanelRig rig;
    auto& panel = rig.panel;
    EXPECT_EQ(panel.getComponentID(), "masterControl");
    EXPECT_FALSE(panel.settingsButton().isVisible());
    EXPECT_TRUE(panel.mixVolumeKnob().isVisible());

    // The LCD is left out of this list because each control is checked against it separately, and
    // it would fail the check of standing below itself.
    std::vector<juce::Component*> controls;
    for (const auto* id : {"button-tempo", "button-left", "button-right", "button-enter", "knob-mix-volume",
                           "knob-metronome-volume"})
    {
        auto* control = ComponentSnapshot::findById(panel, id);
        ASSERT_NE(control, nullptr) << id;
        controls.push_back(control);
    }
    for (int digit = 0; digit <= 9; ++digit)
        controls.push_back(&panel.numpadButton(digit));
    rig.showOnDesktop();
    for (const auto* control : controls)
    {
        SCOPED_TRACE(control->getComponentID());
        // Brings the bounds into the panel's coordinates, so controls with different parents can
        // be compared.
        const auto bounds = panel.getLocalArea(control, control->getLocalBounds());
        EXPECT_TRUE(control->isVisible());
        EXPECT_FALSE(bounds.isEmpty());
        EXPECT_TRUE(panel.getLocalBounds().contains(bounds)) << bounds.toString();
        EXPECT_FALSE(bounds.intersects(panel.lcd().getBounds())) << "the LCD stays clear";
        EXPECT_GE(bounds.getY(), panel.lcd().getBottom()) << "below the LCD";
        auto* hit = panel.getComponentAt(bounds.getCentre());
        // getComponentAt returns the deepest component at the point, which may be a child inside
        // the control.
        EXPECT_TRUE(hit == control || control->isParentOf(hit)) << "a press at its centre reaches it";
        for (const auto* other : controls)
            EXPECT_TRUE(other == control ||
                        !bounds.intersects(panel.getLocalArea(other, other->getLocalBounds())))
                << other->getComponentID();
    }
    EXPECT_TRUE(panel.getLocalBounds().contains(panel.lcd().getBounds()));
    EXPECT_EQ(panel.lcd().getWidth(), panel.getWidth()) << "the LCD spans the panel";

    // The starting values are the opposite extremes, so the first digit key replaces both.
    int left = panel.getWidth(), right = 0;
    for (int digit = 1; digit <= 9; ++digit)
    {
        left = std::min(left, panel.numpadButton(digit).getX());
        right = std::max(right, panel.numpadButton(digit).getRight());
    }
    // One pixel of slack covers the integer halving on both sides of the comparison.
    EXPECT_NEAR(panel.numpadButton(0).getBounds().getCentreX(), (left + right) / 2, 1)
        << "0 centred under the numpad's columns";
    EXPECT_GT(panel.numpadButton(0).getY(), panel.numpadButton(8).getY()) << "0 under the rows of digits";

    const auto image = ComponentSnapshot::renderAndWrite(panel, "master-control-landscape");
    int accentRows = 0;
    // Looks for a full row of the accent colour anywhere in the last 20, so the rule may move a
    // little or change its thickness without failing the test.
    for (int y = panel.getHeight() - 20; y < panel.getHeight(); ++y)
        if (pixelsOf(image, {0, y, panel.getWidth(), 1}, ovra::ui::palette::accent, 0) == panel.getWidth())
            ++accentRows;
    EXPECT_GE(accentRows, 1) << "the accent rule across the panel's foot";
    const auto tempo = panel.tempoKey().getBounds();
    // The area is 10 pixels wider than the key on each side, as a caption need not fit the key's
    // width. One pixel close to the text colour is enough.
    EXPECT_GT(pixelsOf(image, tempo.expanded(10, 0), ovra::ui::palette::text), 0) << "the Tempo caption";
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
    // The key is centred in a column 86 wide that starts at 28: (86 - 44) / 2 = 21, so its x is
    // 49.
    EXPECT_EQ(panel.tempoKey().getBounds(), juce::Rectangle<int>(28 + (86 - 44) / 2, 173, 44, 42));
    const auto image = ComponentSnapshot::renderAndWrite(panel, "master-control-large-labels");
    // The exact colour is required over all 400 by 3 pixels, so a rule that is shorter, thinner or
    // blended at its edges fails.
    EXPECT_EQ(pixelsOf(image, {0, 633, 400, 3}, ovra::ui::palette::accent, 0), 1200);

    rig.showOnDesktop();
    rig.click(panel.settingsButton());
    EXPECT_EQ(clicks, 1);
    // The same switch must also bring back the knobs and hide the settings button again.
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
    // The LCD takes the width of 300 less 4 on each side, and its height follows from its
    // proportions: 292 * 115.9 / 275.76 is about 122.7, rounded to 123. The tempo key then starts
    // at y 139.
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
    // The knob goes from 50 down to 42 when the height is halved. Its y is 123 + 2 + 80 = 205,
    // still counted from the LCD's height, which depends on the unchanged width.
    EXPECT_EQ(panel.mixVolumeKnob().getWidth(), 42);
    EXPECT_EQ(panel.mixVolumeKnob().getY(), lcdHeight + 2 + 80);

    panel.setPortraitLayout(false);
    // The tap callback is still set from above, so the unchanged count shows that the layout alone
    // decides whether a tap gets through.
    rig.click(panel.lcd());
    EXPECT_EQ(taps, 1) << "landscape: the LCD takes no taps";
    EXPECT_TRUE(panel.sectionTitle().isVisible());
}

TEST(MasterControlLayout, ANarrowPanelKeepsItsButtonSizes)
{
    PanelRig rig;
    // In 50 pixels there is no room for separate columns: both keys keep 33 by 32 and get the same
    // place, where a layout that scaled them would make them narrower.
    rig.panel.setSize(50, 640);
    EXPECT_EQ(rig.panel.tempoKey().getBounds(), juce::Rectangle<int>(12, 177, 33, 32));
    EXPECT_EQ(rig.panel.enterKey().getBounds(), juce::Rectangle<int>(12, 177, 33, 32));
}

TEST(MasterControlLayout, KnobsSetTheGainsAndAssignTheirAddresses)
{
    PanelRig rig;
    // No gain is negative, so -1 shows that a callback never ran, which 0 could not, being a valid
    // result.
    float mix = -1.0f;
    float metronome = -1.0f;
    rig.mixes.script.onMixVolumeChanged = [&mix](float gain) { mix = gain; };
    rig.mixes.script.onMetronomeVolumeChanged = [&metronome](float gain) { metronome = gain; };
    rig.panel.mixVolumeKnob().setValue(127.0, juce::sendNotificationSync);
    // The top of the mix knob is +12 dB, 10^(12/20) = 3.98, while the metronome knob below ends at
    // 1.
    EXPECT_FLOAT_EQ(mix, 3.9810717f);
    rig.panel.mixVolumeKnob().setValue(0.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(mix, 0.0f);
    rig.panel.metronomeVolumeKnob().setValue(127.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(metronome, 1.0f);
    // The metronome's gain is also written to the project's sequencer tree, besides reaching the
    // callback.
    EXPECT_DOUBLE_EQ(
        static_cast<double>(rig.project.sequencer.getSequencerTree().getProperty(ovra::ids::metronomeGain)),
        1.0);
    rig.panel.setMixVolumeKnobFromGain(1.0f);
    EXPECT_EQ(rig.panel.mixVolumeKnob().getValue(), 64.0);
    // The mix is still 0 from the knob's lowest position; a notification would have made it 1.
    EXPECT_FLOAT_EQ(mix, 0.0f) << "set without a notification";
}

TEST(MasterControlLayout, ThePanelStandsInTheMachineFace)
{
    // Declared before the plate, which is built from its services, so it is destroyed after it.
    FaceRig face;
    ovra::ui::mainview::FaceplateComponent plate{face.faceServices()};
    plate.setBounds(0, 0, 1000, 760);
    auto& panel = plate.top().masterControl();
    EXPECT_EQ(panel.getParentComponent(), &plate.top());
    EXPECT_FALSE(panel.getBounds().isEmpty());
    // The note sign is outside ASCII, so it is added by its code point and not typed into the
    // literal. With it the row is 20 characters.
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
    // The tempo entry has to be closed by now, as digits typed during it belong to the tempo. On
    // the plain home page the two digits together select segment 42.
    driver.click(driver.centreOf(panel.numpadButton(4)));
    driver.click(driver.centreOf(panel.numpadButton(2)));
    EXPECT_EQ(face.processor().getSequencerState().getActiveSegment(), 42);
    ComponentSnapshot::renderAndWrite(plate, "master-control-on-face");
}
