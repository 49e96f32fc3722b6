// The library browser panel drawn under the test display over a standalone processor's real
// library: layout, title band, column header with its sort marks, status line, help targets,
// and the rows as they are painted (waveform band, selection, key colours).
#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "support/ComponentSnapshot.h"
#include "support/ImportUnitGate.h"
#include "support/MessagePump.h"
#include "support/SampleLibraryCorpus.h"
#include "support/SyntheticMouse.h"
#include "ui/kit/KeyColours.h"
#include "ui/kit/MachineLookAndFeel.h"
#include "ui/library/LibraryBrowserStyle.h"
#include "ui/library/LibraryBrowserWidgets.h"

#include "LibraryBrowserRig.h"
#include "LibraryPanelRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace
{
using ovra::ui::LibraryBrowserComponent;
using ovra::test::ComponentSnapshot;
namespace ui = ovra::ui::libraryui;

// Within `tolerance` in each colour channel.
bool nearColour(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// How many pixels of the area are within the tolerance of the colour.
int countNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    const auto clipped = area.getIntersection(image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            count += nearColour(image.getPixelAt(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// `top` laid over `base` at an alpha.
juce::Colour over(juce::Colour base, juce::Colour top, float alpha)
{
    return base.interpolatedWith(top, alpha);
}

struct LibraryPanel : ::testing::Test
{
    ovra::test::LibraryBrowserRig rig;
};

TEST_F(LibraryPanel, TheToolbarSearchRowAndListTakeTheirPlaces)
{
    auto& view = rig.open(420, 900);
    // Content from x 8 to W - 22; the handle and the close cell at the right edge.
    EXPECT_EQ(view.resizeHandle().getBounds(), juce::Rectangle<int>(406, 0, 14, 900));
    EXPECT_EQ(view.closeBounds(), juce::Rectangle<int>(362, 0, 44, 44));
    EXPECT_EQ(view.helpButton().getBounds(), juce::Rectangle<int>(324, 6, 32, 32));
    EXPECT_EQ(view.previewButton().getBounds(), juce::Rectangle<int>(364, 52, 34, 34));
    EXPECT_FALSE(view.cancelButton().isVisible());
    auto* rescan = ComponentSnapshot::findById(view, "library.rescan");
    auto* add = ComponentSnapshot::findById(view, "library.add-folder");
    ASSERT_TRUE(rescan != nullptr && add != nullptr);
    EXPECT_EQ(rescan->getBounds(), juce::Rectangle<int>(276, 52, 80, 34));
    EXPECT_EQ(add->getBounds(), juce::Rectangle<int>(8, 52, 260, 34));
    EXPECT_EQ(view.filterButton().getBounds(), juce::Rectangle<int>(326, 94, 72, 34));
    EXPECT_EQ(view.searchBox().getBounds(), juce::Rectangle<int>(8, 94, 310, 34));
    // The sections are rows, so the list and its header show and the status line does not.
    EXPECT_TRUE(view.isColumnHeaderShown());
    EXPECT_EQ(view.headerBounds(), juce::Rectangle<int>(8, 136, 390, 34));
    EXPECT_EQ(view.list().getBounds(), juce::Rectangle<int>(8, 170, 390, 900 - 8 - 170));
    EXPECT_FALSE(view.statusLabel().isVisible());
    EXPECT_EQ(view.starOverlay().getBounds(), juce::Rectangle<int>(354, 170, 44, 722));

    // The filter panel adds three rows of 34 with their gaps above the list.
    view.toggleFilterPanel();
    EXPECT_TRUE(view.bpmMinField().isVisible());
    EXPECT_EQ(view.bpmMinField().getBounds(), juce::Rectangle<int>(50, 136, 170, 34));
    EXPECT_EQ(view.bpmMaxField().getBounds(), juce::Rectangle<int>(228, 136, 170, 34));
    EXPECT_EQ(view.keyCombo().getBounds(), juce::Rectangle<int>(50, 178, 348, 34));
    EXPECT_EQ(view.headerBounds().getY(), 136 + 3 * 42);
    view.toggleFilterPanel();
    EXPECT_FALSE(view.bpmMinField().isVisible());
    EXPECT_EQ(view.headerBounds().getY(), 136);
}

struct CellCase
{
    int panelWidth;
    int name, bpm, key, length;
};

TEST_F(LibraryPanel, HeaderCellsStandAboveTheRowColumns)
{
    // Header width 250 (the panel is 30 wider; a few rows leave no scroll bar).
    const CellCase cases[] = {{280, 104, 32, 32, 38}};
    for (const auto& c : cases)
    {
        auto& view = rig.open(c.panelWidth, 900);
        ASSERT_EQ(view.headerBounds().getWidth(), c.panelWidth - 30);
        const auto& cells = view.columnBounds();
        EXPECT_EQ(cells[0].getWidth(), c.name);
        EXPECT_EQ(cells[1].getWidth(), c.bpm);
        EXPECT_EQ(cells[2].getWidth(), c.key);
        EXPECT_EQ(cells[3].getWidth(), c.length);
        EXPECT_EQ(cells[3].getRight(), 8 + c.panelWidth - 30 - 44);
    }
}

// The WCAG luminance of a pixel.
double panelLuminance(juce::Colour colour)
{
    const auto channel = [](uint8_t value)
    {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.getRed()) + 0.7152 * channel(colour.getGreen()) +
           0.0722 * channel(colour.getBlue());
}

// The contrast of a caption's ink against its ground on the snapshot: the ground is the median
// luminance of the area, the ink the pixel farthest from it.
double inkContrast(const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection(image.getBounds());
    std::vector<double> values;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            values.push_back(panelLuminance(image.getPixelAt(x, y)));
    if (values.empty())
        return 0.0;
    auto sorted = values;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double ground = sorted[sorted.size() / 2];
    double best = 1.0;
    for (const double v : values)
        best = std::max(best, (std::max(v, ground) + 0.05) / (std::min(v, ground) + 0.05));
    return best;
}

// The ink's columns in a band of the snapshot: the leftmost and rightmost x whose pixels stand
// clear of the band's ground.
std::pair<int, int> inkSpan(const juce::Image& image, juce::Rectangle<int> band)
{
    band = band.getIntersection(image.getBounds());
    const auto ground = image.getPixelAt(band.getX(), band.getY());
    int left = band.getRight();
    int right = band.getX() - 1;
    for (int y = band.getY(); y < band.getBottom(); ++y)
        for (int x = band.getX(); x < band.getRight(); ++x)
            if (!nearColour(image.getPixelAt(x, y), ground, 40))
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST_F(LibraryPanel, NarrowPanelsKeepEveryCaptionAndHeaderWhole)
{
    const char* headerCaptions[4] = {"Name", "BPM", "Key", "Length"};
    for (const int width : {200, 223, 300})
    {
        SCOPED_TRACE(width);
        auto& view = rig.open(width, 671);
        const auto image = ComponentSnapshot::renderAndWrite(view, "library-narrow-" + juce::String(width));
        for (const auto* id : {"library.add-folder", "library.rescan"})
        {
            auto* button = dynamic_cast<LibraryBrowserComponent::FlatButton*>(view.findChildWithID(id));
            ASSERT_NE(button, nullptr) << id;
            ASSERT_TRUE(button->isVisible()) << id;
            const auto bounds = button->getBounds();
            const int captionWidth = juce::roundToInt(std::ceil(ui::regularFont(14.0f).getStringWidthFloat(button->text())));
            EXPECT_LE(captionWidth + 8, bounds.getWidth()) << id << " is cut";
            // The drawn caption: its ink stays inside the button, clear of the border.
            const auto inner = bounds.reduced(2);
            const auto [left, right] = inkSpan(image, inner);
            EXPECT_GE(right - left + 1, captionWidth - 3) << id << " drawn shorter than its caption";
            EXPECT_GE(inkContrast(image, inner), 4.5) << id;
        }
        const auto& cells = view.columnBounds();
        const auto font = ui::regularFont(11.0f);
        for (size_t i = 0; i < 4; ++i)
        {
            const auto cell = cells[i];
            // A column the rows give up at this width has no cell (TheHeaderShowsOnlyTheColumnsTheRowsPaint).
            if (i > 0 && cell.isEmpty())
                continue;
            const int captionWidth = juce::roundToInt(std::ceil(font.getStringWidthFloat(headerCaptions[i])));
            EXPECT_LE(captionWidth + (i == 0 ? 8 : 0), cell.getWidth()) << headerCaptions[i] << " is cut";
            EXPECT_GE(cell.getX(), view.headerBounds().getX());
            EXPECT_LE(cell.getRight(), view.headerBounds().getRight());
            const auto [left, right] = inkSpan(image, cell.reduced(0, 4));
            EXPECT_GE(right - left + 1, captionWidth - 2) << headerCaptions[i] << " drawn shorter than its caption";
            EXPECT_GE(inkContrast(image, cell.reduced(0, 4)), 4.5) << headerCaptions[i];
        }
    }
}

TEST_F(LibraryPanel, AHeaderTooNarrowForTheRowColumnsTilesItsWholeWidth)
{
    // Header width 146: the name column would be a single pixel.
    auto& view = rig.open(176, 900);
    ASSERT_EQ(view.headerBounds().getWidth(), 146);
    const auto& cells = view.columnBounds();
    EXPECT_EQ(cells[0].getX(), 8);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(cells[i].getX(), cells[i - 1].getRight()) << i;
    EXPECT_LE(cells[3].getRight(), 8 + 146);
    EXPECT_GE(cells[0].getWidth(), cells[1].getWidth());
}

TEST_F(LibraryPanel, NarrowPanelsShowTheSampleNameAndDropTheColumnsBeforeIt)
{
    const juce::String name = "Snare Ghost 04.wav";
    ovra::test::addLibrarySample(rig.store(), {.name = name, .bpm = 120.0, .keyPc = 9, .keyMode = 1, .tonal = 1,
                                                .duration = 0.4});
    const int nameWidth = juce::roundToInt(std::ceil(ui::regularFont(14.0f).getStringWidthFloat(name)));
    struct Case
    {
        int panelWidth;
        bool bpm, key, length; // the columns drawn beside the name
    };
    for (const auto& c : {Case{200, false, false, false}, Case{223, false, false, true},
                          Case{250, false, true, true}, Case{300, true, true, true}, Case{420, true, true, true}})
    {
        SCOPED_TRACE(c.panelWidth);
        auto& view = rig.open(c.panelWidth, 671);
        rig.openNode("All Samples");
        const int row = rig.rowOf(name);
        ASSERT_GE(row, 0);
        const auto image =
            ComponentSnapshot::renderAndWrite(view, "library-narrow-rows-" + juce::String(c.panelWidth));
        const auto area = view.getLocalArea(&view.list(), view.list().getRowPosition(row, true));
        const int w = area.getWidth();
        // The name's ink (in the text colour, unlike the columns' dimmer ink) from its start at 22:
        // the whole name, or at least 80 pixels of it, cut with an ellipsis.
        const juce::Rectangle<int> band(area.getX() + 20, area.getY() + 4, w - 20 - 44, area.getHeight() - 8);
        int left = band.getRight();
        int right = band.getX() - 1;
        for (int y = band.getY(); y < band.getBottom(); ++y)
            for (int x = band.getX(); x < band.getRight(); ++x)
                if (nearColour(image.getPixelAt(x, y), ui::text, 24))
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_LE(left, right) << "no name drawn";
        EXPECT_LE(left - area.getX(), 24);
        EXPECT_GE(right - left + 1, std::min(nameWidth, 80) - 6) << "the name is drawn " << right - left + 1;
        EXPECT_GE(inkContrast(image, {left, band.getY(), right - left + 1, band.getHeight()}), 4.5);

        // The columns kept stand right of the name, each with its text: ink in the column's cell.
        const auto inkIn = [&](int fromRight, int width)
        {
            const juce::Rectangle<int> cell(area.getRight() - fromRight, area.getY() + 4, width,
                                            area.getHeight() - 8);
            return ComponentSnapshot::countDiffering(image, cell, ui::background, 40);
        };
        EXPECT_TRUE(!c.length || inkIn(82, 38) > 0) << "length";
        EXPECT_TRUE(!c.key || inkIn(114, 32) > 0) << "key";
        EXPECT_TRUE(!c.bpm || inkIn(146, 32) > 0) << "BPM";
        if (c.length)
        {
            const int columnsLeft = area.getRight() - 82 - (c.key ? 32 : 0) - (c.bpm ? 32 : 0);
            EXPECT_LT(right, columnsLeft) << "the name clear of the columns";
        }
    }
}

// The ink columns of a band: runs of x whose pixels stand clear of the colour, runs closer than
// `gap` pixels joined.
std::vector<juce::Range<int>> inkRuns(const juce::Image& image, juce::Rectangle<int> band,
                                      juce::Colour ground, int gap)
{
    std::vector<juce::Range<int>> runs;
    band = band.getIntersection(image.getBounds());
    for (int x = band.getX(); x < band.getRight(); ++x)
    {
        bool ink = false;
        for (int y = band.getY(); y < band.getBottom() && !ink; ++y)
            ink = !nearColour(image.getPixelAt(x, y), ground, 40);
        if (!ink)
            continue;
        if (!runs.empty() && x - runs.back().getEnd() < gap)
            runs.back().setEnd(x + 1);
        else
            runs.push_back({x, x + 1});
    }
    return runs;
}

// The header names the columns the sample rows paint at the panel's width, each cell over its
// column, and no other: at the window's default size (a 223-pixel panel) the rows keep only the
// length, so the header shows Name and Length; a wide panel shows all four.
TEST_F(LibraryPanel, TheHeaderShowsOnlyTheColumnsTheRowsPaint)
{
    const juce::String name = "Kick";
    ovra::test::addLibrarySample(
        rig.store(), {.name = name, .bpm = 120.0, .keyPc = 9, .keyMode = 1, .tonal = 1, .duration = 0.4});
    const int nameInk = juce::roundToInt(std::ceil(ui::regularFont(14.0f).getStringWidthFloat(name)));
    const int captionInk = juce::roundToInt(std::ceil(ui::regularFont(11.0f).getStringWidthFloat("Name")));
    struct Case
    {
        int panelWidth;
        bool bpm, key, length; // the columns the rows paint, so the header's cells
    };
    for (const auto& c :
         {Case{200, false, false, false}, Case{223, false, false, true}, Case{250, false, true, true},
          Case{280, true, true, true}, Case{420, true, true, true}})
    {
        SCOPED_TRACE(c.panelWidth);
        auto& view = rig.open(c.panelWidth, 671);
        rig.openNode("All Samples");
        const int row = rig.rowOf(name);
        ASSERT_GE(row, 0);
        const auto image =
            ComponentSnapshot::renderAndWrite(view, "library-header-columns-" + juce::String(c.panelWidth));
        const auto area = view.getLocalArea(&view.list(), view.list().getRowPosition(row, true));
        const auto header = view.headerBounds();
        ASSERT_EQ(area.getX(), header.getX());
        ASSERT_EQ(area.getWidth(), header.getWidth());
        const auto& cells = view.columnBounds();
        const bool expected[3] = {c.bpm, c.key, c.length};
        for (size_t i = 1; i < 4; ++i)
            EXPECT_EQ(!cells[i].isEmpty(), expected[i - 1])
                << LibraryBrowserComponent::headerColumnCaption(int(i));

        // The row's columns: the ink right of the name and left of the star, one run per
        // column, each under a cell of its own.
        const int from = area.getX() + 22 + nameInk + 4;
        const auto runs =
            inkRuns(image, {from, area.getY() + 4, area.getRight() - 44 - from, area.getHeight() - 8},
                    ui::background, 5);
        int shown = 0;
        for (size_t i = 1; i < 4; ++i)
        {
            if (cells[i].isEmpty())
                continue;
            ++shown;
            int under = 0;
            for (const auto& run : runs)
                under += cells[i].getX() <= run.getStart() && run.getEnd() <= cells[i].getRight() ? 1 : 0;
            EXPECT_EQ(under, 1) << LibraryBrowserComponent::headerColumnCaption(int(i))
                                << " has no column under it";
        }
        EXPECT_EQ(static_cast<int>(runs.size()), shown) << "a column painted with no cell above it";

        // Name spans up to the first column shown, over the name; nothing is drawn in the
        // header between the Name caption and that column.
        const int firstColumn =
            cells[1].isEmpty() ? (cells[2].isEmpty() ? cells[3].getX() : cells[2].getX()) : cells[1].getX();
        EXPECT_EQ(cells[0].getX(), header.getX());
        EXPECT_EQ(cells[0].getRight(), cells[3].isEmpty() ? header.getRight() - 44 : firstColumn);
        EXPECT_GT(cells[0].getRight(), area.getX() + 22 + nameInk);
        const int captionEnd = header.getX() + 8 + captionInk + 2;
        const juce::Rectangle<int> gapInHeader(captionEnd, header.getY() + 4,
                                               cells[0].getRight() - captionEnd, header.getHeight() - 8);
        EXPECT_TRUE(
            inkRuns(image, gapInHeader, image.getPixelAt(gapInHeader.getX(), gapInHeader.getY()), 1).empty())
            << "a caption over the name";
    }
}

TEST_F(LibraryPanel, NarrowAndLowPanelsKeepTheirEdges)
{
    auto& narrow = rig.open(24, 900);
    EXPECT_EQ(narrow.previewButton().getWidth(), 0);
    EXPECT_EQ(narrow.searchBox().getWidth(), 0);
    EXPECT_EQ(narrow.resizeHandle().getBounds(), juce::Rectangle<int>(10, 0, 14, 900));
    EXPECT_EQ(narrow.closeBounds(), juce::Rectangle<int>(0, 0, 10, 44));

    auto& low = rig.open(420, 30);
    EXPECT_EQ(low.closeBounds().getHeight(), 30);
    const auto image = ComponentSnapshot::renderAndWrite(low, "library-browser-low");
    EXPECT_EQ(image.getPixelAt(100, 29).withAlpha(1.0f), ui::headerBand);
}

TEST_F(LibraryPanel, StatusLineSaysWhatTheListCannotShow)
{
    auto& view = rig.open(420, 900);
    view.viewModel().setSearchText("nothing like it");
    EXPECT_TRUE(view.viewModel().rows().empty());
    EXPECT_EQ(view.statusLabel().getText(), "No matches.");
    EXPECT_TRUE(view.statusLabel().isVisible());
    EXPECT_EQ(view.statusLabel().getBounds(), juce::Rectangle<int>(8, 136 + 42, 390, 48));
    EXPECT_FALSE(view.list().isVisible());
    EXPECT_FALSE(view.isColumnHeaderShown());
    // Blanks are no search: the sections come back.
    view.viewModel().setSearchText("  ");
    EXPECT_FALSE(view.statusLabel().isVisible());
    EXPECT_EQ(view.statusText(), "No samples yet - add a folder to build your library.");
    ComponentSnapshot::renderAndWrite(view, "library-browser-empty");
}

// The caret inside a text editor (none when the editor has made none).
const ovra::ui::FocusedCaret* focusedCaretOf(juce::Component& editor)
{
    for (auto* child : editor.getChildren())
    {
        if (const auto* caret = dynamic_cast<const ovra::ui::FocusedCaret*>(child))
            return caret;
        if (const auto* caret = focusedCaretOf(*child))
            return caret;
    }
    return nullptr;
}

TEST_F(LibraryPanel, TheFieldsCaretsBlinkOnlyWhileTheirFieldIsTypedInto)
{
    auto& view = rig.open(420, 900);
    ovra::test::UiDriver driver(view);
    view.toggleFilterPanel();
    auto& search = view.searchBox();
    ASSERT_TRUE(search.isShowing());
    std::vector<juce::TextEditor*> fields{&search, &view.bpmMinField(), &view.bpmMaxField(),
                                          &view.lengthMinField(), &view.lengthMaxField()};
    for (auto* field : fields)
    {
        const auto* caret = focusedCaretOf(*field);
        ASSERT_NE(caret, nullptr) << "the field's caret is the machine look's";
        EXPECT_FALSE(caret->isBlinking()) << "nobody types into the field: no blink timer";
    }

    // A click into the search box: its caret shows and blinks, the others stay still.
    driver.click(driver.centreOf(search));
    ASSERT_TRUE(ovra::test::waitUntil([&] { return search.hasKeyboardFocus(false); }));
    const auto* caret = focusedCaretOf(search);
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->isBlinking());
    ASSERT_TRUE(ovra::test::waitUntil([&] { return caret->isVisible(); }));
    ASSERT_TRUE(ovra::test::waitUntil([&] { return !caret->isVisible(); })) << "it blinks";
    for (size_t i = 1; i < fields.size(); ++i)
        EXPECT_FALSE(focusedCaretOf(*fields[i])->isBlinking()) << i;

    // The focus gone, the blink stops with the caret hidden.
    search.giveAwayKeyboardFocus();
    ASSERT_TRUE(ovra::test::waitUntil([&] { return !search.hasKeyboardFocus(false); }));
    EXPECT_FALSE(caret->isBlinking());
    EXPECT_FALSE(caret->isVisible());
}

TEST_F(LibraryPanel, WhileAnImportRunsTheStatusLineAndCancelShowAndThePollStopsAfterIt)
{
    ovra::test::TempFolder sounds;
    const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 300);
    auto& view = rig.open(420, 900);
    EXPECT_FALSE(view.isTimerRunning());
    // Held at its first analysis: the run is known to be going while the panel is looked at.
    ovra::test::ImportUnitGate gate(rig.service(), ovra::library::LibraryImportService::WorkUnit::Analysis);
    rig.service().importFolderAsRoot(corpus.root);
    ASSERT_TRUE(gate.waitUntilHeld());
    ASSERT_TRUE(rig.service().isImporting());
    view.onShown();
    EXPECT_TRUE(view.isTimerRunning());
    EXPECT_TRUE(view.statusText().startsWith("Importing "));
    EXPECT_TRUE(view.statusText().endsWith("..."));
    EXPECT_TRUE(view.statusText().contains(" / "));
    EXPECT_TRUE(view.cancelButton().isVisible());
    EXPECT_EQ(view.cancelButton().getBounds(), juce::Rectangle<int>(276, 52, 80, 34));
    auto* rescan = ComponentSnapshot::findById(view, "library.rescan");
    ASSERT_NE(rescan, nullptr);
    EXPECT_EQ(rescan->getBounds(), juce::Rectangle<int>(188, 52, 80, 34));
    // Rows and an import: a 22-pixel status line right above the column header.
    EXPECT_TRUE(view.statusLabel().isVisible());
    EXPECT_EQ(view.statusLabel().getBounds(), juce::Rectangle<int>(8, 136, 390, 22));
    EXPECT_EQ(view.headerBounds().getY(), 158);
    ComponentSnapshot::renderAndWrite(view, "library-browser-importing");

    // Hidden, the poll stops while the import goes on; shown again, it resumes.
    view.onHidden();
    EXPECT_FALSE(view.isTimerRunning());
    EXPECT_TRUE(rig.service().isImporting());
    view.onShown();
    EXPECT_TRUE(view.isTimerRunning());
    gate.release();
    // The tick after the import ended: back to the list, the poll stopped.
    ASSERT_TRUE(ovra::test::waitForLibrary([&view] { return !view.isTimerRunning(); }, 120000));
    EXPECT_FALSE(rig.service().isImporting());
    EXPECT_FALSE(view.cancelButton().isVisible());
    EXPECT_FALSE(view.statusLabel().isVisible());
    EXPECT_EQ(view.headerBounds().getY(), 136);
}

// Files the import could not read stay in the list, marked: "can't read" in the warning colour at
// the end of the name (whatever room the name leaves), which no file that reads carries.
TEST_F(LibraryPanel, AFileTheImportCouldNotReadIsMarkedNotListedAsASample)
{
    ovra::test::TempFolder sounds;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ovra::test::writeSoundFile(sounds.path().getChildFile("Kick " + juce::String(i) + ".wav"), "wav",
                                               ovra::test::makeDistinctSound(i, 4410, 1, 44100.0), 44100.0));
    const auto broken = sounds.path().getChildFile("Kick Broken With A Long Name.wav");
    ASSERT_TRUE(broken.replaceWithText("RIFF\x10\x00\x00\x00WAVEfmt not a sound at all"));
    rig.importFolder(sounds.path(), 4);
    for (const int width : {223, 420})
    {
        SCOPED_TRACE(width);
        auto& view = rig.open(width, 671);
        rig.openNode("All Samples");
        const auto image = ComponentSnapshot::renderAndWrite(view, "library-unreadable-" + juce::String(width));
        int marked = 0;
        for (const auto* name : {"Kick 0.wav", "Kick 1.wav", "Kick 2.wav", "Kick Broken With A Long Name.wav"})
        {
            SCOPED_TRACE(name);
            const int row = rig.rowOf(name);
            ASSERT_GE(row, 0);
            const auto& record = view.viewModel().rows()[static_cast<size_t>(row)].record;
            const bool unreadable = juce::String(name).contains("Broken");
            EXPECT_EQ(record.analysisStatus == "failed", unreadable) << record.analysisStatus;
            const auto texts = ovra::ui::libraryui::LibraryBrowserViewModel::formatRowTexts(record);
            EXPECT_EQ(texts.unreadable, unreadable);
            const auto area = view.getLocalArea(&view.list(), view.list().getRowPosition(row, true));
            const int warm = countNear(image, area, ui::warning, 40);
            if (unreadable)
            {
                EXPECT_EQ(ovra::ui::libraryui::LibraryBrowserViewModel::classTagText(texts), "can't read");
                EXPECT_GT(warm, 20) << "the mark is drawn";
                ++marked;
            }
            else
            {
                EXPECT_EQ(warm, 0) << "a sound that reads is not marked";
            }
        }
        EXPECT_EQ(marked, 1);
    }
}

TEST_F(LibraryPanel, AtRestThePanelRunsNoTimer)
{
    ovra::test::TempFolder sounds;
    const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 3);
    rig.importFolder(corpus.root.getChildFile("Drums"), 3);
    rig.waitForThumbnails();
    auto& view = rig.open(420, 900);
    rig.openNode("All Samples");
    ComponentSnapshot::render(view);
    ASSERT_TRUE(ovra::test::waitForLibrary([&view] { return !view.isThumbnailPollRunning(); }, 30000));
    ComponentSnapshot::render(view);
    EXPECT_FALSE(view.isTimerRunning());
    EXPECT_FALSE(view.isThumbnailPollRunning());
    EXPECT_FALSE(view.isPreviewPollRunning());
    EXPECT_FALSE(view.isDebouncing());
    EXPECT_FALSE(view.isLongPressArmed());
}

TEST(LibraryPanelWithoutLibrary, APlugInsPanelSaysTheLibraryIsUnavailable)
{
    ovra::test::TempFolder temp;
    ovra::test::ScopedEnvironment settings(ovra::platform::settingsFolderOverrideVariable,
                                           temp.path().getFullPathName().toRawUTF8());
    ovra::test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_VST3);
    ovra::PluginProcessor plugin;
    ASSERT_EQ(plugin.getLibraryStore(), nullptr);
    LibraryBrowserComponent view(ovra::test::libraryServicesOf(plugin));
    view.setSize(420, 900);
    view.onShown();
    EXPECT_EQ(view.statusText(), "Library unavailable.");
    EXPECT_EQ(view.viewModel().writer(), nullptr);
    // The sections without samples, and nothing to request pictures from.
    EXPECT_EQ(view.viewModel().rows().size(), 4u);
    view.viewModel().setSearchText("x");
    EXPECT_EQ(view.statusLabel().getText(), "Library unavailable.");
}

TEST_F(LibraryPanel, TheSortMarkFollowsTheKeyCellThroughItsThreeStates)
{
    auto& view = rig.open(420, 900);
    const auto key = view.columnBounds()[2];
    ovra::test::SyntheticMouse mouse(view);
    const auto accentIn = [key](const juce::Image& image)
    { return countNear(image, key.withTrimmedLeft(key.getWidth() / 2), ui::accent, 60); };

    const auto before = ComponentSnapshot::render(view);
    EXPECT_EQ(accentIn(before), 0);
    mouse.click(key.getCentre());
    EXPECT_TRUE(view.viewModel().sortActive());
    EXPECT_FALSE(view.viewModel().sortDescending());
    const auto up = ComponentSnapshot::renderAndWrite(view, "library-browser-sort-up");
    EXPECT_GT(accentIn(up), 0);
    mouse.click(key.getCentre());
    EXPECT_TRUE(view.viewModel().sortDescending());
    const auto down = ComponentSnapshot::render(view);
    EXPECT_GT(accentIn(down), 0);
    // Up and down are different marks in the same place.
    int differing = 0;
    for (int y = key.getY(); y < key.getBottom(); ++y)
        for (int x = key.getX(); x < key.getRight(); ++x)
            differing += up.getPixelAt(x, y) != down.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 0);
    mouse.click(key.getCentre());
    EXPECT_FALSE(view.viewModel().sortActive());
    EXPECT_EQ(view.viewModel().sortField(), 0);
    EXPECT_EQ(accentIn(ComponentSnapshot::render(view)), 0);

    // Hover: one cell at a time; leaving clears it.
    mouse.move(view.columnBounds()[1].getCentre());
    EXPECT_EQ(view.hoveredColumn(), 1);
    mouse.move(key.getCentre());
    EXPECT_EQ(view.hoveredColumn(), 2);
    mouse.move(view.closeBounds().getCentre());
    EXPECT_TRUE(view.isCloseHovered());
    EXPECT_EQ(view.hoveredColumn(), -1);
    mouse.exit({0, 0});
    EXPECT_FALSE(view.isCloseHovered());

    bool closed = false;
    view.onClose = [&closed] { closed = true; };
    mouse.click(view.closeBounds().getCentre());
    EXPECT_TRUE(closed);
}

TEST_F(LibraryPanel, HelpTargetsNameWhatLiesUnderThePoint)
{
    ovra::test::TempFolder sounds;
    const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 3);
    rig.importFolder(corpus.root.getChildFile("Drums"), 3);
    auto& view = rig.open(420, 900);
    rig.openNode("All Samples");
    const int sample = rig.rowOf("BD_808.wav");
    ASSERT_GE(sample, 0);

    const auto row = view.getLocalArea(&view.list(), view.list().getRowPosition(sample, true));
    struct Probe
    {
        juce::Point<int> at;
        const char* id;
    };
    const Probe probes[] = {
        {view.closeBounds().getCentre(), "view.close"},
        {view.columnBounds()[0].getCentre(), "library.sort.name"},
        {view.columnBounds()[3].getCentre(), "library.sort.length"},
        {{row.getRight() - 10, row.getCentreY()}, "library.star"},
        {{row.getRight() - 44 - 38 - 16, row.getCentreY()}, "library.row.key"},
        {{row.getX() + 40, row.getCentreY()}, "library.row"},
        {rig.rowCentre(rig.rowOf("Favorites")), "library.favorites"},
        {rig.rowCentre(rig.rowOf("Collections")), "library.collections"},
        {rig.rowCentre(rig.rowOf("Collections"), view.list().getWidth() - 10), "library.collections.add"},
        {rig.rowCentre(rig.rowOf("Smart Collections")), "library.smart-collection"},
        {rig.rowCentre(rig.rowOf("Drums")), "library.folder"},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(view.helpTargetAt(probe.at).id, juce::String(probe.id)) << probe.id;
    const auto star = view.helpTargetAt({row.getRight() - 10, row.getCentreY()});
    EXPECT_EQ(star.area, juce::Rectangle<int>(row.getRight() - 44, row.getY(), 44, row.getHeight()));
    EXPECT_EQ(view.helpTargetAt(view.closeBounds().getCentre()).area.getWidth(), 24);
    EXPECT_TRUE(view.helpTargetAt({view.getWidth() - 20, view.getHeight() - 2}).id.isEmpty());
}

TEST_F(LibraryPanel, RowsShowTheirWaveformSelectionKeyColourAndStar)
{
    ovra::test::TempFolder sounds;
    const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 3, 0.5);
    rig.importFolder(corpus.root.getChildFile("Drums"), 3);
    rig.waitForThumbnails();
    const auto kick = *rig.store().findIdByPath(corpus.kick.getFullPathName());
    rig.write(
        [kick](ovra::library::LibraryStore& s)
        {
            s.setUserKey(kick, 0, 1);
            s.setFavorite(kick, true);
        });
    auto& view = rig.open(420, 900);
    rig.openNode("All Samples");
    const int row = rig.rowOf("BD_808.wav");
    ASSERT_GE(row, 0);
    const int other = row + 1;
    view.list().selectRow(other);

    // Pictures come from the 33 ms poll: the first paint asks, the poll makes them.
    ComponentSnapshot::render(view);
    EXPECT_TRUE(view.isThumbnailPollRunning());
    ASSERT_TRUE(ovra::test::waitForLibrary([&view] { return !view.isThumbnailPollRunning(); }, 30000));
    EXPECT_TRUE(view.thumbnailCache().images.contains(kick));
    const auto image = ComponentSnapshot::renderAndWrite(view, "library-browser-rows");

    const auto area = view.getLocalArea(&view.list(), view.list().getRowPosition(row, true));
    const auto selected = view.getLocalArea(&view.list(), view.list().getRowPosition(other, true));
    // The selection: accent at 0x4C over the row, a 3-pixel bar of full accent.
    EXPECT_TRUE(nearColour(image.getPixelAt(selected.getX() + 1, selected.getCentreY()), ui::accent, 1));
    EXPECT_TRUE(nearColour(image.getPixelAt(selected.getX() + 200, selected.getY()),
                           over(ui::background, ui::accent, 0x4C / 255.0f), 2));
    EXPECT_FALSE(nearColour(image.getPixelAt(area.getX() + 1, area.getCentreY()), ui::accent, 40));

    // The waveform: 0xFF9A9A9A at 0.16 over the list, washed with the background at 0x47.
    const auto wave = over(over(ui::background, ui::waveform, 0.16f), ui::background, 0x47 / 255.0f);
    const juce::Rectangle<int> band(area.getX() + 30, area.getCentreY() - 1, area.getWidth() - 220, 3);
    EXPECT_GT(countNear(image, band, wave, 3), band.getWidth());
    // C minor in its colour, the favourite star filled in accent.
    const juce::Rectangle<int> keyBox(area.getRight() - 114, area.getY(), 32, area.getHeight());
    EXPECT_EQ(ovra::ui::parseKeyName("Cm"), juce::Colour(0xFFE83E44));
    EXPECT_GT(countNear(image, keyBox, juce::Colour(0xFFE83E44), 24), 4);
    EXPECT_TRUE(nearColour(image.getPixelAt(area.getRight() - 22, area.getCentreY()), ui::accent, 8));
    const auto otherArea = view.getLocalArea(&view.list(), view.list().getRowPosition(row + 2, true));
    EXPECT_FALSE(nearColour(image.getPixelAt(otherArea.getRight() - 22, otherArea.getCentreY()), ui::accent, 40));
}

TEST_F(LibraryPanel, TheSelectedSampleStaysSelectedThroughARefreshThatMovesItAndGoesWhenItGoes)
{
    ovra::test::TempFolder sounds;
    const auto corpus = ovra::test::makeSampleLibraryCorpus(sounds.path(), 3);
    rig.importFolder(corpus.root.getChildFile("Drums"), 3);
    auto& view = rig.open(420, 900);
    rig.processor->getSettingsStore().set(ovra::ids::autoPreviewOnSelect, false);
    rig.openNode("All Samples");
    const int row = rig.rowOf("sound_00002.flac");
    ASSERT_EQ(row, 4);
    view.list().selectRow(row);
    const auto id = view.selectedSampleId();
    ASSERT_GE(id, 0);
    // A list of one row: the row number 4 is gone, the sample is not.
    view.viewModel().setSearchText("00002");
    ASSERT_EQ(view.viewModel().rows().size(), 1u);
    EXPECT_EQ(view.selectedSampleId(), id);
    EXPECT_TRUE(view.list().isRowSelected(0));
    EXPECT_EQ(view.previewSampleId(), -1);
    view.viewModel().setSearchText("");
    EXPECT_TRUE(view.list().isRowSelected(rig.rowOf("sound_00002.flac")));
    // Gone from the rows: nothing is selected.
    view.viewModel().setSearchText("BD_808");
    EXPECT_EQ(view.selectedSampleId(), -1);
    EXPECT_EQ(view.list().getNumSelectedRows(), 0);
}

TEST_F(LibraryPanel, AFlatButtonActsOnlyOnAReleaseInsideItAndBrightensWhileHovered)
{
    auto& view = rig.open(420, 900);
    auto& filter = view.filterButton();
    ovra::test::SyntheticMouse mouse(filter);
    const auto plain = ComponentSnapshot::render(filter).getPixelAt(20, 5);
    filter.mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {}, 0.0f,
                                       0.0f, 0.0f, 0.0f, 0.0f, &filter, &filter, juce::Time::getCurrentTime(),
                                       {5.0f, 5.0f}, juce::Time::getCurrentTime(), 0, false));
    EXPECT_TRUE(filter.isHovered());
    EXPECT_GT(ComponentSnapshot::render(filter).getPixelAt(20, 5).getBrightness(), plain.getBrightness());
    mouse.press({10, 10});
    mouse.release({10, filter.getHeight()});
    EXPECT_FALSE(view.viewModel().filtersVisible());
    mouse.click({10, 10});
    EXPECT_TRUE(view.viewModel().filtersVisible());
}

TEST(LibraryKeyColours, EveryKeyNameHasItsColourAndOtherTextNone)
{
    const std::pair<const char*, juce::uint32> cases[] = {
        {"C", 0xFFE85555},   {"Cm", 0xFFE83E44},  {"C#", 0xFFD43568}, {"C#m", 0xFFCF1A54}, {"D#", 0xFFE8A040},
        {"F#m", 0xFF861E9A}, {"A", 0xFF52A356},   {"Am", 0xFF3D9641}, {"A#m", 0xFFD96F13}, {"Bm", 0xFF1E7FD9},
        {"-", 0x00000000},   {"m", 0x00000000},   {"", 0x00000000},   {"c", 0x00000000},   {"Db", 0x00000000},
        {"Cmm", 0x00000000}, {"H", 0x00000000},
    };
    for (const auto& [name, argb] : cases)
        EXPECT_EQ(ovra::ui::parseKeyName(name).getARGB(), argb) << name;
}

struct NumberCase
{
    const char* text;
    std::optional<double> value;
};

TEST(LibraryFilterFields, NumberFieldsReadOneNumberAndFormatWithoutTrailingZeros)
{
    const NumberCase cases[] = {{"120", 120.0}, {" 95.5 ", 95.5}, {".5", 0.5}, {"5.", 5.0}, {"", std::nullopt},
                                {".", std::nullopt}, {"1.2.3", std::nullopt}, {"..", std::nullopt},
                                {"12x4", 12.0}, {"abc", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ovra::ui::libraryui::parseNumberField(juce::String(c.text)), c.value) << c.text;
    // Too large to be a finite number: no bound.
    EXPECT_EQ(ovra::ui::libraryui::parseNumberField(juce::String::repeatedString("9", 400)), std::nullopt);
    EXPECT_EQ(ovra::ui::libraryui::formatNumber(120.0), "120");
    EXPECT_EQ(ovra::ui::libraryui::formatNumber(95.5), "95.5");
    EXPECT_EQ(ovra::ui::libraryui::formatNumber(0.00001), "0");
    EXPECT_EQ(ovra::ui::libraryui::formatNumber(98.6), "98.6");
}
} // namespace

// The rows as a user reads them: the key column holds keys only (a dash without one), the
// sound's type stands as a tag after the name, a short sound's length reads in seconds, and
// names sort by their numbers as they read (bulk_2 before bulk_10). Read from the model and
// from what is drawn.
TEST_F(LibraryPanel, RowsShowKeysOnlyShortLengthsInSecondsAndNamesInReadingOrder)
{
    for (const char* name : {"bulk_10.wav", "bulk_2.wav", "bulk_100.wav", "bulk_1.wav"})
        ovra::test::addLibrarySample(rig.store(), {.name = name, .duration = 0.4,
                                                    .sampleClass = juce::String("kick"), .classConfidence = 0.9});
    ovra::test::addLibrarySample(rig.store(), {.name = "bulk_3 tone.wav", .keyPc = 9, .keyMode = 1, .tonal = 1,
                                                .duration = 0.4});
    auto& view = rig.open(420, 900);
    rig.openNode("All Samples");
    std::vector<juce::String> names;
    std::vector<int> rows;
    const auto& model = view.viewModel().rows();
    for (size_t i = 0; i < model.size(); ++i)
        if (model[i].kind == ovra::ui::libraryui::LibraryBrowserViewModel::RowKind::Sample)
        {
            names.push_back(model[i].record.name);
            rows.push_back(static_cast<int>(i));
            EXPECT_EQ(ovra::ui::libraryui::LibraryBrowserViewModel::formatRowTexts(model[i].record).duration, "0.4s");
        }
    EXPECT_EQ(names, (std::vector<juce::String>{"bulk_1.wav", "bulk_2.wav", "bulk_3 tone.wav", "bulk_10.wav",
                                                "bulk_100.wav"}));
    ASSERT_EQ(rows.size(), 5u);

    const auto image = ComponentSnapshot::renderAndWrite(view, "library-rows-keys-and-tags");
    auto& list = view.list();
    const int w = list.getVisibleRowWidth();
    // Ink in a box of a row (in the row's coordinates): pixels far from the row's own ground.
    const auto ink = [&](int row, juce::Rectangle<int> box)
    {
        const auto rowArea = list.getRowPosition(row, true);
        const auto inView = view.getLocalArea(&list, box.translated(rowArea.getX(), rowArea.getY()));
        const auto ground = image.getPixelAt(inView.getX(), inView.getY() + 2);
        return ComponentSnapshot::countDiffering(image, inView.withTrimmedTop(3).withTrimmedBottom(3), ground, 40);
    };
    const int h = list.getRowHeight();
    const juce::Rectangle<int> keyBox(w - 114, 0, 32, h);
    const juce::Rectangle<int> nameEnd(22 + (w - 171) - 34, 0, 34, h);
    const int kick = rows[0];
    const int tonal = rows[2];
    const int dash = ink(kick, keyBox);
    EXPECT_GT(dash, 0) << "a dash";
    EXPECT_GT(ink(tonal, keyBox), 2 * dash) << "the key";
    EXPECT_GT(ink(kick, nameEnd), 3 * dash) << "the type's tag after the name, more ink than a dash";
    EXPECT_EQ(ink(tonal, nameEnd), 0) << "no type, no tag";
}

namespace
{
// The open nodes of the panel are kept in the machine settings file and open again in a panel
// made later over the same settings; kept text that is not a list of keys opens nothing.
TEST_F(LibraryPanel, ItsOpenFoldersOpenAgainInTheNextRun)
{
    using ovra::ids::libraryOpenNodes;
    ovra::test::addLibrarySample(rig.store(), {.name = "deep kick.wav", .tags = juce::String("Drums/Kicks")});
    ovra::test::addLibrarySample(rig.store(), {.name = "snare.wav", .tags = juce::String("Drums/Snares")});
    ovra::test::addLibrarySample(rig.store(), {.name = "loop.wav", .tags = juce::String("Loops")});
    rig.open(420, 900);
    EXPECT_EQ(rig.rowOf("deep kick.wav"), -1);
    rig.openNode("Drums");
    rig.openNode("Kicks");
    ASSERT_GE(rig.rowOf("deep kick.wav"), 0);

    auto& settings = rig.processor->getSettingsStore();
    settings.flush();
    ovra::SettingsStore reread(settings.file());
    reread.load();
    EXPECT_EQ(ui::LibraryBrowserViewModel::expandedKeysFromText(reread.get(libraryOpenNodes).toString()),
              (std::set<juce::String>{"f:Drums", "f:Drums/Kicks"}));

    rig.browser.reset();
    auto& again = rig.open(420, 900);
    EXPECT_EQ(again.viewModel().expandedKeys(), (std::set<juce::String>{"f:Drums", "f:Drums/Kicks"}));
    EXPECT_GE(rig.rowOf("deep kick.wav"), 0);
    EXPECT_EQ(rig.rowOf("snare.wav"), -1);
    EXPECT_EQ(rig.rowOf("loop.wav"), -1);

    // Closing a node is kept too.
    rig.closeNode("Drums");
    rig.browser.reset();
    rig.open(420, 900);
    EXPECT_EQ(rig.browser->viewModel().expandedKeys(), (std::set<juce::String>{"f:Drums/Kicks"}));
    EXPECT_EQ(rig.rowOf("deep kick.wav"), -1);

    struct Case
    {
        juce::String kept;
        std::set<juce::String> opened;
    };
    const Case cases[] = {
        {"not a list", {}},
        {juce::String::repeatedString("[", 100000), {}},
        {"[\"f:Loops\", 5, \"\", \"mg:kick\", \"f:Gone\"]", {"f:Loops"}},
        // Key by key: the one nested too deep is left out, not the list.
        {"[\"f:Loops\", [\"f:Drums\"]]", {"f:Loops"}},
        {"{\"f:Drums\": true}", {}},
    };
    for (const auto& c : cases)
    {
        rig.browser.reset();
        settings.set(libraryOpenNodes, c.kept);
        rig.open(420, 900);
        EXPECT_EQ(rig.browser->viewModel().expandedKeys(), c.opened) << c.kept.substring(0, 40);
    }
}
} // namespace

namespace
{
// A sample with a Japanese name is listed with its own characters: two names that differ only
// in their first two characters draw differently there (boxes for characters the panel's
// typeface lacks would draw alike).
TEST_F(LibraryPanel, ACjkNameDrawsItsOwnCharactersNotBoxes)
{
    const auto tokyo = juce::String::fromUTF8("東京ドラム.wav");
    const auto osaka = juce::String::fromUTF8("大阪ドラム.wav");
    ovra::test::addLibrarySample(rig.store(), {.name = tokyo, .duration = 0.4});
    ovra::test::addLibrarySample(rig.store(), {.name = osaka, .duration = 0.4});
    auto& view = rig.open(420, 900);
    rig.openNode("All Samples");
    const int first = rig.rowOf(tokyo);
    const int second = rig.rowOf(osaka);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);

    const auto image = ComponentSnapshot::renderAndWrite(view, "library-row-cjk-name");
    auto& list = view.list();
    // The first two characters of the name, in the panel's coordinates.
    const auto nameStart = [&](int row)
    {
        const auto area = list.getRowPosition(row, true);
        return view.getLocalArea(&list, juce::Rectangle<int>(22, 0, 34, list.getRowHeight()).translated(area.getX(), area.getY()))
            .reduced(0, 6);
    };
    const auto a = nameStart(first);
    const auto b = nameStart(second);
    // Ink: a pixel far from its row's own ground.
    const auto inked = [&image](juce::Rectangle<int> box, int x, int y)
    {
        return !nearColour(image.getPixelAt(box.getX() + x, box.getY() + y), image.getPixelAt(box.getX(), box.getY()),
                           60);
    };
    int inkA = 0;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            inkA += inked(a, x, y) ? 1 : 0;
            differing += inked(a, x, y) != inked(b, x, y) ? 1 : 0;
        }
    EXPECT_GT(inkA, 30) << "the name is drawn";
    EXPECT_GT(differing, 20) << "different characters draw differently";
}
} // namespace
