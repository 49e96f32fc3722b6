// The sample library lives only in the standalone program: inside a host its button in the
// launcher and its tab in the settings view are shown dimmed and take no click, while the
// program shows both lit.
#include "ui/mainview/MachineView.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/settings/SettingsRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ovra::test::ComponentSnapshot;
using ovra::ui::SettingsView;

// The mean brightness of the image over the rectangle.
double meanBrightness(const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    int count = 0;
    // getBottom and getRight lie one past the last pixel, so the loops stop before them.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            sum += image.getPixelAt(x, y).getBrightness();
            ++count;
        }
    // An empty rectangle counts no pixels and gives 0 instead of dividing by zero.
    return count > 0 ? sum / count : 0.0;
}

// The brightest pixel of the image over the rectangle.
float brightestIn(const juce::Image& image, juce::Rectangle<int> area)
{
    // The peak is used for thin text, where a mean would mostly measure the background around the
    // letters.
    float brightest = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightest = std::max(brightest, image.getPixelAt(x, y).getBrightness());
    return brightest;
}

// Where a sidebar entry's button lies in the launcher's art (770 x 3436 art pixels, 331 x 138
// per button).
juce::Rectangle<int> artButton(const juce::Component& launcher, int artX, int artY)
{
    // Each axis has its own scale, so the rectangle also fits a launcher that is not in the art's
    // proportions. At a width of 385 sx is 0.5, and a button is 165.5 wide before rounding.
    const double sx = launcher.getWidth() / 770.0;
    const double sy = launcher.getHeight() / 3436.0;
    return juce::Rectangle<double>(artX * sx, artY * sy, 331.0 * sx, 138.0 * sy).toNearestInt();
}
} // namespace

TEST(PluginLibraryGating, TheLaunchersLibraryButtonIsDimmedAndDeadInsideAHost)
{
    // Both kinds run through the same steps, so the wrapper type is the only thing that differs
    // between them.
    for (const bool standalone : {false, true})
    {
        SCOPED_TRACE(standalone ? "the program" : "inside a host");
        ovra::test::MainViewRig rig(standalone ? juce::AudioProcessor::wrapperType_Standalone
                                               : juce::AudioProcessor::wrapperType_VST3);
        auto& view = *rig.view;
        view.setSize(894, 671);
        view.setVisible(true);
        // Delivered before the picture is taken, so the launcher is drawn in its settled state.
        ovra::test::deliverQueuedMessages();
        auto& launcher = view.launcher();
        const auto image =
            ComponentSnapshot::renderAndWrite(launcher, standalone ? "launcher-program" : "launcher-in-a-host");
        const double library = meanBrightness(image, artButton(launcher, 219, 265));
        // The sequencer's button in the same column is the measure, so the limits do not depend on
        // absolute brightness. If it measures 0.5, the library must lie within 0.45 to 0.55 in the
        // program and below 0.3 inside a host.
        const double sequencer = meanBrightness(image, artButton(launcher, 219, 888));
        if (standalone)
        {
            EXPECT_NEAR(library, sequencer, 0.1 * sequencer) << "lit like the others";
            EXPECT_TRUE(launcher.isEditorShown(ovra::ui::ViewId::libraryBrowser));
        }
        else
        {
            EXPECT_LT(library, 0.6 * sequencer) << "dimmed: " << library << " against " << sequencer;
            EXPECT_FALSE(launcher.isEditorShown(ovra::ui::ViewId::libraryBrowser));
            // An empty cell contains no point, so no position in the launcher can hit the library.
            EXPECT_TRUE(launcher.cellRect(ovra::ui::ViewId::libraryBrowser).isEmpty())
                << "no click reaches it";
        }
    }
}

TEST(PluginLibraryGating, TheSettingsViewsLibraryTabIsDimmedAndTakesNoClickInsideAHost)
{
    const auto libraryIndex = [](bool standalone)
    {
        // The position in this list is also used as the index into the view's tabAreas, so the two
        // must keep the same order.
        const auto entries = SettingsView::tabEntries(standalone);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].id == SettingsView::Tab::library)
                return static_cast<int>(i);
        // Not found gives -1, which must not reach the cast to size_t below. The library therefore
        // has to be listed inside a host too, where it is not offered.
        return -1;
    };
    const auto filesIndex = [](bool standalone)
    {
        const auto entries = SettingsView::tabEntries(standalone);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].id == SettingsView::Tab::files)
                return static_cast<int>(i);
        return -1;
    };
    EXPECT_TRUE(SettingsView::isTabOffered(SettingsView::Tab::library, true));
    EXPECT_FALSE(SettingsView::isTabOffered(SettingsView::Tab::library, false));
    // Files is offered inside a host as well, which makes it the lit tab to compare with.
    EXPECT_TRUE(SettingsView::isTabOffered(SettingsView::Tab::files, false));

    for (const bool standalone : {false, true})
    {
        SCOPED_TRACE(standalone ? "the program" : "inside a host");
        ovra::test::SettingsRig rig(standalone ? juce::AudioProcessor::wrapperType_Standalone
                                               : juce::AudioProcessor::wrapperType_VST3);
        // Starts on a third tab, so that both a switch to the library and a click without effect
        // can be told from the start.
        auto& driver = rig.open(SettingsView::Tab::engine);
        const auto library = rig.view->tabAreas()[static_cast<size_t>(libraryIndex(standalone))];
        const auto files = rig.view->tabAreas()[static_cast<size_t>(filesIndex(standalone))];
        // The picture is taken before the click, because selecting a tab could change how bright
        // its text is.
        const auto image = ComponentSnapshot::renderAndWrite(rig.stage, standalone ? "settings-tabs-program"
                                                                                   : "settings-tabs-in-a-host");
        const float libraryText = brightestIn(image, library);
        const float filesText = brightestIn(image, files);

        driver.click(library.getCentre());
        if (standalone)
        {
            EXPECT_NEAR(libraryText, filesText, 0.05f);
            EXPECT_EQ(rig.view->currentTab(), SettingsView::Tab::library);
        }
        else
        {
            // With the files text at 0.8, for instance, the library's must stay below 0.6.
            EXPECT_LT(libraryText, 0.75f * filesText) << "dimmed";
            EXPECT_EQ(rig.view->currentTab(), SettingsView::Tab::engine) << "a click on it changes nothing";
            // The tab is refused to a call from code too, not only to the mouse.
            rig.view->selectTab(SettingsView::Tab::library);
            EXPECT_NE(rig.view->currentTab(), SettingsView::Tab::library);
        }
    }
}
