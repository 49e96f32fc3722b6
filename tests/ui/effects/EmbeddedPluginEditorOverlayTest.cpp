/*
 * Exercises the overlay that shows a hosted plug-in's editor under a header, from opening through
 * resizing to closing. The overlay gets the plug-in through a function, and closes when that
 * plug-in's instance ends: at once when the shared notice announces it, otherwise when a check
 * finds another instance. The test plug-ins are locals, so each test has the overlay closed before
 * its plug-in goes.
 */
#include "ui/effects/EmbeddedPluginEditorOverlay.h"

#include "hosting/InstanceEndNotice.h"

#include "support/ComponentSnapshot.h"
#include "support/EditorTestPlugin.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

using ovra::ui::EmbeddedPluginEditorOverlay;
using ovra::test::ComponentSnapshot;
using ovra::test::EditableTestPlugin;
using ovra::test::UiDriver;

namespace
{
struct Overlay : testing::Test
{
    Overlay()
    {
        stage.setSize(800, 544);
        overlay.setBounds(stage.getLocalBounds());
        stage.addChildComponent(overlay);
        overlay.mOnClosed = [this] { ++closes; };
        overlay.setInstanceEnds(&ends);
    }
    // Detaches the overlay while the notice still exists; the members are destroyed only after
    // this.
    ~Overlay() override { overlay.setInstanceEnds(nullptr); }

    // The function captures the plug-in by reference, so it must not be called once the plug-in is
    // gone. The rate comes through a function too, which lets a test pass 0.
    void openOn(EditableTestPlugin& plugin, double rate = 48000.0)
    {
        overlay.open([&plugin]() -> ovra::IEditableHostedPlugin* { return &plugin; }, "Box",
                     [rate] { return rate; });
    }

    ovra::test::LoadedFaceAssets assets;
    ovra::hosted::InstanceEndNotice ends;
    ovra::test::FaceStage stage{800, 544};
    EmbeddedPluginEditorOverlay overlay;
    int closes = 0;
};
} // namespace

TEST_F(Overlay, TheLatencySuffixOfTheTitle)
{
    EditableTestPlugin plugin;
    openOn(plugin);
    // Milliseconds are rounded to the nearest whole number: 64 / 48000 is 1.33 ms and shows as 1.
    // 10 samples are 0.21 ms, which rounds to 0, so samples are shown instead.
    EXPECT_EQ(overlay.latencySuffix(64), "  (latency 1 ms)");
    EXPECT_EQ(overlay.latencySuffix(10), "  (latency 10 smp)");
    EXPECT_EQ(overlay.latencySuffix(0), "");
    plugin.latency = 512;
    // The check also refreshes the title: 512 / 48000 is 10.67 ms, shown as 11.
    overlay.checkPluginStillLoaded();
    EXPECT_EQ(overlay.getTitleLabel().getText(), "Box  (latency 11 ms)");
    overlay.close();
    overlay.open([&plugin]() -> ovra::IEditableHostedPlugin* { return &plugin; }, "Box", nullptr);
    // Without a rate function 44100 applies: 441 samples are 10 ms, 22 are 0.499 ms and stay in
    // samples, 23 are 0.52 ms and round up to 1.
    EXPECT_EQ(overlay.latencySuffix(441), "  (latency 10 ms)");
    EXPECT_EQ(overlay.latencySuffix(22), "  (latency 22 smp)");
    EXPECT_EQ(overlay.latencySuffix(23), "  (latency 1 ms)");
    overlay.close();
    openOn(plugin, 0.0);
    // A rate of 0 allows no conversion, so samples are shown.
    EXPECT_EQ(overlay.latencySuffix(64), "  (latency 64 smp)");
    overlay.close();
}

TEST_F(Overlay, TheEditorKeepsItsSizeCentredOrScrolls)
{
    EditableTestPlugin small;
    openOn(small);
    ASSERT_TRUE(overlay.isOpen());
    ASSERT_NE(overlay.getEditor(), nullptr);
    EXPECT_EQ(overlay.getViewport().getBounds(), juce::Rectangle<int>(0, 44, 800, 500));
    EXPECT_EQ(overlay.getHolder().getLocalBounds(), juce::Rectangle<int>(0, 0, 800, 500));
    // Centred in the 800 x 500 left under the 44 pixel header: (800 - 300) / 2 = 250 and (500 -
    // 200) / 2 = 150.
    EXPECT_EQ(overlay.getEditor()->getBounds(), juce::Rectangle<int>(250, 150, 300, 200));
    EXPECT_EQ(overlay.getDoneButton().getBounds(), juce::Rectangle<int>(710, 6, 84, 32));
    EXPECT_EQ(overlay.getHelpToggle().getBounds(), juce::Rectangle<int>(672, 6, 32, 32));
    EXPECT_EQ(overlay.getTitleLabel().getBounds(), juce::Rectangle<int>(10, 0, 652, 44));
    const auto image = ComponentSnapshot::renderAndWrite(stage, "plugin-editor-overlay");
    EXPECT_EQ(image.getPixelAt(5, 5), juce::Colour(0xFF2A2A2A));
    EXPECT_EQ(image.getPixelAt(5, 300), juce::Colour(0xFF1A1A1A));
    EXPECT_EQ(overlay.helpTargetAt({40, 20}).id, "plugin-editor.title");
    EXPECT_EQ(overlay.helpTargetAt({40, 300}).id, "");

    // An editor that resizes itself is centred again at once.
    overlay.getEditor()->setSize(400, 300);
    EXPECT_EQ(overlay.getEditor()->getBounds(), juce::Rectangle<int>(200, 100, 400, 300));
    overlay.getEditor()->setSize(1200, 900);
    // The holder grows with an editor larger than the view, which then sits at the origin and is
    // scrolled.
    EXPECT_EQ(overlay.getHolder().getLocalBounds(), juce::Rectangle<int>(0, 0, 1200, 900));
    EXPECT_EQ(overlay.getEditor()->getPosition(), juce::Point<int>(0, 0));
    overlay.close();
}

TEST_F(Overlay, ClosingTellsTheOwnerOnceAndAChangedInstanceCloses)
{
    EditableTestPlugin plugin({}, &ends);
    overlay.close();
    overlay.checkPluginStillLoaded();
    EXPECT_EQ(closes, 0) << "a closed overlay closes nothing";

    openOn(plugin);
    overlay.checkPluginStillLoaded();
    EXPECT_TRUE(overlay.isOpen());
    EXPECT_TRUE(overlay.isTimerRunning());
    UiDriver driver(stage);
    driver.click(driver.centreOf(overlay.getDoneButton()));
    EXPECT_FALSE(overlay.isOpen());
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(closes, 1);

    // Another instance of the same plug-in: the announcement of the old one's end closes it.
    openOn(plugin);
    plugin.replaceInstance();
    EXPECT_FALSE(overlay.isOpen());
    EXPECT_EQ(overlay.getEditor(), nullptr);
    EXPECT_EQ(closes, 2);

    // Without the announcement the check finds another instance and closes.
    EditableTestPlugin quiet;
    openOn(quiet);
    // This plug-in was built without the notice, so the overlay learns nothing until the check.
    quiet.replaceInstanceQuietly();
    overlay.checkPluginStillLoaded();
    EXPECT_FALSE(overlay.isOpen());
    EXPECT_EQ(closes, 3);

    // Nothing opens for a plug-in without a ready instance.
    quiet.dropInstance();
    openOn(quiet);
    EXPECT_FALSE(overlay.isOpen());
}

TEST_F(Overlay, AShortOverlayShrinksItsHeaderWithoutNegativeBounds)
{
    EditableTestPlugin plugin;
    openOn(plugin);
    // Lower than the 44 pixel header and narrower than the 84 pixel Done button, so plain
    // subtraction would give negative sizes.
    overlay.setBounds(0, 0, 60, 20);
    for (auto* child : {static_cast<juce::Component*>(&overlay.getDoneButton()), static_cast<juce::Component*>(&overlay.getHelpToggle()),
                        static_cast<juce::Component*>(&overlay.getTitleLabel()), static_cast<juce::Component*>(&overlay.getViewport())})
    {
        EXPECT_GE(child->getWidth(), 0);
        EXPECT_GE(child->getHeight(), 0);
    }
    overlay.close();
}

TEST_F(Overlay, AThrowingEditorGivesTheGenericEditor)
{
    ovra::test::EditorTestInstance::Options options;
    options.throwOnEditor = true;
    EditableTestPlugin plugin(options);
    openOn(plugin);
    ASSERT_TRUE(overlay.isOpen());
    EXPECT_NE(dynamic_cast<juce::GenericAudioProcessorEditor*>(overlay.getEditor()), nullptr);
    overlay.close();
}
