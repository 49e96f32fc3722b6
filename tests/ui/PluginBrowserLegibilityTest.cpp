// The plug-in browser read as a user reads it in the program's window, at the default size, full
// HD and upright: every row keeps its format badge, and at the landscape sizes every plug-in's name
// shows whole beside it (the icon and the indent give way first); a name longer than the room left
// (upright, the longest of one maker's) is cut and given whole as the tooltip, under the display's
// real pointer,
// messages wrap instead of being cut, and the arrow buttons keep faces big enough for their glyphs.
#include "hosting/PluginSettings.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/SnapshotContrast.h"
#include "ui/editor/RealInput.h"
#include "ui/kit/PluginUiStyle.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/plugins/PluginBrowserComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovra::test
{
namespace
{
struct BrowserSize
{
    int width;
    int height;
    bool portrait;
};

constexpr BrowserSize browserSizes[] = {{894, 671, false}, {1920, 1080, false}, {700, 1000, true}};

// The names of one maker's seventeen effects as the system's zam-plugins give them, and one name
// too long for any panel width.
const char* const zamNames[] = {"ZamAutoSat", "ZamComp",   "ZamCompX2",   "ZamDelay",      "ZamDynamicEQ",
                                "ZamEQ2",     "ZamGEQ31",  "ZamGate",     "ZamGateX2",     "ZamHeadX2",
                                "ZamPhono",   "ZaMaximX2", "ZaMultiComp", "ZaMultiCompX2", "ZamNoise",
                                "ZamTube",    "ZamVerb"};
const juce::String longName = "Stereo Tape Saturation With Wow And Flutter Deluxe";

juce::PluginDescription browserPlugin(const juce::String& name, const juce::String& maker)
{
    juce::PluginDescription d;
    d.name = name;
    d.manufacturerName = maker;
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = "/usr/lib/vst3/" + name + ".vst3";
    d.uniqueId = name.hashCode();
    return d;
}

struct BrowserScene
{
    explicit BrowserScene(const BrowserSize& size)
    {
        auto& known = rig.rig.processor().getPluginSettings().knownPlugins();
        for (const auto* name : zamNames)
            known.addType(browserPlugin(name, "zam-plugins"));
        known.addType(browserPlugin(longName, "Long Names Audio"));
        auto& view = *rig.view;
        view.setVisible(true);
        view.setSize(size.width, size.height);
        view.setPortraitLayout(size.portrait);
        view.showPluginBrowser(300);
        deliverQueuedMessages();
        browser = dynamic_cast<ui::PluginBrowserComponent*>(view.pluginBrowser());
        if (browser != nullptr)
            browser->setAllExpanded(true);
    }

    MainViewRig rig;
    ui::PluginBrowserComponent* browser = nullptr;
};

using Row = ui::PluginBrowserViewModel::DisplayRow;

} // namespace

TEST(PluginBrowserLegibility, EveryNameShowsWholeAndMessagesWrap)
{
    for (const auto& size : browserSizes)
    {
        const auto sizeName = juce::String(size.width) + "x" + juce::String(size.height);
        SCOPED_TRACE(sizeName.toStdString());
        BrowserScene scene(size);
        ASSERT_NE(scene.browser, nullptr);
        auto& browser = *scene.browser;
        ASSERT_TRUE(browser.isVisible());
        auto& list = browser.list();
        ComponentSnapshot::renderAndWrite(browser, "plugin-browser-legible-" + sizeName);
        // The whole list, as it paints itself, in the list's own coordinates.
        const auto shot = ComponentSnapshot::renderAndWrite(list, "plugin-browser-list-" + sizeName);

        int plugins = 0;
        for (const auto& row : browser.model().rows())
        {
            SCOPED_TRACE(row.text.toStdString());
            if (row.kind == ui::PluginBrowserViewModel::plugin)
            {
                ++plugins;
                const auto parts = row.pluginParts();
                const float width = ui::uiFont(ui::PluginBrowserViewModel::nameFontHeight).getStringWidthFloat(row.text);
                if (row.text == longName)
                {
                    EXPECT_LT(static_cast<float>(parts.name.getWidth()), width) << "cut, the test's point";
                }
                else if (!size.portrait)
                {
                    EXPECT_GE(static_cast<float>(parts.name.getWidth()), width) << "the name is cut";
                }
                EXPECT_FALSE(parts.name.intersects(parts.star));
                EXPECT_FALSE(parts.badge.isEmpty()) << "every row tells its format";
                EXPECT_FALSE(parts.badge.intersects(parts.star));
                EXPECT_FALSE(parts.name.intersects(parts.badge));
                EXPECT_TRUE(row.bounds.contains(parts.badge));
                EXPECT_TRUE(row.bounds.contains(parts.name));
                EXPECT_TRUE(row.bounds.contains(parts.star));
                // The tooltip gives the whole name wherever the row is pointed at.
                EXPECT_TRUE(browser.listTooltipAt(parts.name.getCentre()).startsWith(row.text));
                const auto inked = parts.name.withWidth(std::min(parts.name.getWidth(), (int)std::ceil(width)));
                const auto ink = inked.withSizeKeepingCentre(inked.getWidth(), 16);
                EXPECT_GE(inkContrastAgainstMedian(shot, ink), 4.5) << "too faint";
            }
            else if (row.kind == ui::PluginBrowserViewModel::message)
            {
                const auto area = row.messageArea();
                const auto layout = ui::PluginBrowserViewModel::wrappedText(
                    row.text, ui::uiFont(ui::PluginBrowserViewModel::messageFontHeight), juce::Colours::white,
                    area.getWidth());
                EXPECT_LE(layout.getHeight(), static_cast<float>(area.getHeight())) << "lines cut off";
                for (int i = 0; i < layout.getNumLines(); ++i)
                    EXPECT_LE(layout.getLine(i).getLineBoundsX().getEnd(), static_cast<float>(area.getWidth()) + 0.5f);
                EXPECT_GE(inkContrastAgainstMedian(shot, area), 4.5) << "too faint";
            }
            else
            {
                // Headers: the count beside the name reads against the header's fill.
                const int tx = 14 * row.depth + 28;
                const bool category = row.kind == ui::PluginBrowserViewModel::categoryHeader;
                const float title = category ? ui::uiBoldFont(16.0f).getStringWidthFloat(row.text.substring(0, 1)) +
                                                   ui::uiFont(16.0f).getStringWidthFloat(row.text.substring(1))
                                             : ui::uiBoldFont(14.0f).getStringWidthFloat(row.text);
                // A vendor's count keeps its place at the end of a cut name.
                const float room = static_cast<float>(row.bounds.getWidth() - tx - 12) -
                                   ui::uiFont(14.0f).getStringWidthFloat(" (" + juce::String(row.childCount) + ")");
                const int shown = (int)(category ? title : std::min(title, room));
                const auto count = juce::Rectangle<int>(tx + shown + 4, row.bounds.getY() + 2, 36, row.bounds.getHeight() - 4);
                EXPECT_GE(inkContrastAgainstMedian(shot, count), 4.5) << "the count is too faint";
            }
        }
        EXPECT_EQ(plugins, 18);

        // The arrows: each face holds its glyph (at least 24 x 20), inside the panel, apart from
        // the scan buttons.
        for (auto* arrow : {browser.collapseAllButton(), browser.expandAllButton()})
        {
            const auto b = arrow->getBounds();
            EXPECT_GE(b.getWidth(), 24) << b.toString();
            EXPECT_GE(b.getHeight(), 20) << b.toString();
            EXPECT_TRUE(browser.getLocalBounds().contains(b));
            for (auto* other : {browser.scanButton(), browser.scanNewButton()})
                EXPECT_FALSE(other->getBounds().intersects(b)) << other->getComponentID();
            EXPECT_FALSE(browser.statusLabel().getBounds().intersects(b));
        }
        EXPECT_FALSE(browser.collapseAllButton()->getBounds().intersects(browser.expandAllButton()->getBounds()));
        const auto scanNew = browser.scanNewButton()->getBounds();
        EXPECT_GE(static_cast<float>(scanNew.getWidth()), ui::uiFont(14.0f).getStringWidthFloat("Scan New"));
    }
}

// A long status line wraps onto lines of its own instead of being cut.
TEST(PluginBrowserLegibility, AStatusLineWrapsWhole)
{
    BrowserScene scene(browserSizes[2]);
    ASSERT_NE(scene.browser, nullptr);
    auto& browser = *scene.browser;
    // The standalone program's own words once the scan it followed found nothing at all.
    browser.model().followingScan = true;
    browser.model().finishScan();
    browser.refreshFromCatalogue();
    const auto status = browser.statusLabel().getText();
    ASSERT_TRUE(status.startsWith("Scan finished")) << status;
    const auto& label = browser.statusLabel();
    const auto layout = ui::PluginBrowserViewModel::wrappedText(status, label.getFont(), juce::Colours::white,
                                                                label.getWidth() - 4);
    EXPECT_LE(layout.getHeight(), static_cast<float>(label.getHeight()));
    EXPECT_GE(label.getFont().getHeight(), 14.0f);
    EXPECT_GE(browser.filterEditor().getY(), label.getBottom()) << "the filter sits below the whole status";
    const auto shot = ComponentSnapshot::renderAndWrite(browser, "plugin-browser-status-upright");
    EXPECT_GE(inkContrastAgainstMedian(shot, label.getBounds()), 4.5);
}

// Under the display's real pointer, a name cut at the row's end comes whole as the list's tooltip.
TEST(PluginBrowserLegibility, TheRealPointerOverACutNameGetsItWhole)
{
    BrowserScene scene(browserSizes[2]);
    ASSERT_NE(scene.browser, nullptr);
    auto& browser = *scene.browser;
    UiDriver driver(*scene.rig.view);
    const Row* cut = nullptr;
    for (const auto& row : browser.model().rows())
        if (row.text == longName)
            cut = &row;
    ASSERT_NE(cut, nullptr);
    auto& list = browser.list();
    browser.viewport().setViewPosition(0, std::max(0, cut->bounds.getY() - 40));
    deliverQueuedMessages();
    const auto point = list.localPointToGlobal(cut->pluginParts().name.getCentre());
    ASSERT_TRUE(realinput::movePointer(point));
    auto* client = dynamic_cast<juce::TooltipClient*>(&list);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(realinput::waitFor([&] { return client->getTooltip().startsWith(longName); }))
        << client->getTooltip();
}
} // namespace ovra::test
