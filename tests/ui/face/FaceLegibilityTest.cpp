// The face read at the window's default size: every label it paints fits its box whole, stays
// inside what shows of its section, touches no other label and stands out from the plate
// behind it; the LCD asks for the numbers the face lists and keeps its text off the glass edge;
// the alert's icon lies inside the alert.
#include "ui/SnapshotContrast.h"
#include "ui/editor/PluginEditor.h"

#include "support/ComponentSnapshot.h"
#include "ui/editor/EditorRig.h"
#include "ui/frontpanel/MainMenusComponent.h"
#include "ui/kit/FaceLabel.h"
#include "ui/kit/LCDDisplayComponent.h"
#include "ui/kit/ShellDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovra
{
namespace
{
using test::ComponentSnapshot;
using ui::FaceLabel;

// A painted label with where it lies in the root's coordinates.
struct PlacedLabel
{
    juce::String owner;
    FaceLabel label;
    // The box, and the text itself as laid out in it (its width and the font's height).
    juce::Rectangle<float> box;
    juce::Rectangle<float> text;
    // False when the component, an ancestor or the window cuts part of the text away.
    bool wholeInView = true;
};

juce::String describe(const juce::Component& component)
{
    juce::String path;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->getComponentID().isNotEmpty())
            path = c->getComponentID() + (path.isEmpty() ? "" : "/" + path);
    return path;
}

bool shownUnder(const juce::Component& component, const juce::Component& root)
{
    for (auto* c = &component; c != nullptr && c != &root; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return true;
}

// True when the area (in the component's coordinates) is inside the component (unless it paints
// unclipped) and inside every ancestor up to and including the root.
bool wholeInView(const juce::Component& component, juce::Rectangle<float> area, const juce::Component& root)
{
    constexpr float slack = 0.5f;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        const auto local = c == &component ? area : c->getLocalArea(&component, area);
        if ((c != &component || !c->isPaintingUnclipped()) &&
            !c->getLocalBounds().toFloat().expanded(slack).contains(local))
            return false;
        if (c == &root)
            break;
    }
    return true;
}

void collectLabels(juce::Component& component, juce::Component& root, std::vector<PlacedLabel>& out)
{
    if (!shownUnder(component, root))
        return;
    if (auto* source = dynamic_cast<ui::FaceLabelSource*>(&component))
        for (const auto& label : source->faceLabels())
        {
            if (label.text.trim().isEmpty())
                continue;
            const auto width = label.font.getStringWidthFloat(label.text);
            const auto textArea = label.justification.appliedToRectangle(
                juce::Rectangle<float>(width, label.font.getHeight()), label.box);
            out.push_back({describe(component), label, root.getLocalArea(&component, label.box),
                           root.getLocalArea(&component, textArea), wholeInView(component, textArea, root)});
        }
    for (auto* child : component.getChildren())
        collectLabels(*child, root, out);
}

// The contrast of the text's ink against the plate it lies on, measured on the snapshot: the
// background is the median luminance of the text's area, the ink the pixel farthest from it.
double measuredContrast(const juce::Image& image, juce::Rectangle<float> text)
{
    return test::inkContrastAgainstMedian(image, text.getSmallestIntegerContainer());
}

struct DefaultSizeEditor
{
    DefaultSizeEditor()
    {
        rig.open(nullptr);
        editor().setSize(ui::PluginEditor::defaultWidth, ui::PluginEditor::defaultHeight);
    }
    ui::PluginEditor& editor() { return *rig.editor; }

    test::EditorRig rig;
};

TEST(FaceLegibility, EveryLabelReadsWholeAndClearAtTheDefaultSize)
{
    DefaultSizeEditor window;
    auto& editor = window.editor();
    ASSERT_EQ(editor.getBounds().getWidth(), 894);
    const auto image = ComponentSnapshot::renderAndWrite(editor, "face-legibility-894x671");
    std::vector<PlacedLabel> labels;
    collectLabels(editor, editor, labels);
    // The menus, the programming and performance sections, the header and the footer at least.
    ASSERT_GT(labels.size(), 60u);

    for (size_t i = 0; i < labels.size(); ++i)
    {
        const auto& placed = labels[i];
        const auto& label = placed.label;
        const auto what = placed.owner + " \"" + label.text + "\"";
        SCOPED_TRACE(what.toStdString());
        EXPECT_LE(label.font.getStringWidthFloat(label.text), label.box.getWidth() + 0.5f)
            << "cut at the side";
        EXPECT_TRUE(placed.wholeInView) << "partly hidden";
        // A section places its own labels apart; across sections they may not meet.
        for (size_t j = i + 1; j < labels.size(); ++j)
        {
            const bool touches = labels[j].owner != placed.owner &&
                                 placed.text.reduced(0.5f).intersects(labels[j].text.reduced(0.5f));
            EXPECT_FALSE(touches) << "touches " << labels[j].owner << " \"" << labels[j].label.text << "\"";
        }
        EXPECT_GE(measuredContrast(image, placed.text), 4.5) << "too faint";
    }
}

// The first and last item numbers of a face list, counting only the rows that show whole.
std::pair<int, int> shownNumbers(ui::MainMenusComponent& menus, int section, juce::Component& root)
{
    int first = -1;
    int last = -1;
    for (int index = 0; index < menus.rowCount(section); ++index)
    {
        auto& row = menus.row(section, index);
        std::vector<PlacedLabel> labels;
        collectLabels(row, root, labels);
        if (labels.size() != 1 || !labels[0].wholeInView ||
            labels[0].label.font.getHeight() > labels[0].label.box.getHeight() + 0.5f ||
            labels[0].label.font.getStringWidthFloat(row.text()) > labels[0].label.box.getWidth() + 0.5f)
            continue;
        const int number = row.text().upToFirstOccurrenceOf(".", false, false).getIntValue();
        first = first < 0 ? number : first;
        last = number;
    }
    return {first, last};
}

TEST(FaceLegibility, TheLcdAsksForTheNumbersTheFaceLists)
{
    DefaultSizeEditor window;
    auto& editor = window.editor();
    auto* menus = dynamic_cast<ui::MainMenusComponent*>(ComponentSnapshot::findById(editor, "mainMenus"));
    auto* lcd = dynamic_cast<ui::LCDDisplayComponent*>(ComponentSnapshot::findById(editor, "lcd-display"));
    ASSERT_NE(menus, nullptr);
    ASSERT_NE(lcd, nullptr);
    // The set-up and disk menus ask for a number in a range on their first page.
    for (const int section : {0, 1})
    {
        SCOPED_TRACE(section);
        menus->menuKey(section).onClick();
        const auto [first, last] = shownNumbers(*menus, section, editor);
        EXPECT_EQ(lcd->rowText(1).trim(), "[" + juce::String(first) + "-" + juce::String(last) + "]");
        menus->menuKey(section).onClick();
    }
    ComponentSnapshot::renderAndWrite(editor, "face-legibility-menus");
}

TEST(FaceLegibility, TheLcdTextKeepsClearOfTheGlassEdge)
{
    DefaultSizeEditor window;
    auto* display =
        dynamic_cast<ui::LCDDisplayComponent*>(ComponentSnapshot::findById(window.editor(), "lcd-display"));
    ASSERT_NE(display, nullptr);
    auto& lcd = *display;
    lcd.setGlareProvider([] { return false; });
    lcd.clear();
    const auto blank = ComponentSnapshot::render(lcd);
    for (int row = 0; row < ui::LCDDisplayComponent::rows; ++row)
        lcd.setLine(row, "90.00 90.00 90.00 90", 0);
    const auto image = ComponentSnapshot::renderAndWrite(lcd, "face-legibility-lcd");

    // The characters: pixels much darker than the blank display at the same place.
    int inkLeft = image.getWidth();
    int inkRight = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (blank.getPixelAt(x, y).getBrightness() - image.getPixelAt(x, y).getBrightness() > 0.3f)
            {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    ASSERT_GE(inkRight, inkLeft);
    // The lit glass, as the blank display shows it across its middle.
    const int middle = image.getHeight() / 2;
    int glassLeft = -1;
    int glassRight = -1;
    for (int x = 0; x < blank.getWidth(); ++x)
        if (blank.getPixelAt(x, middle).getBrightness() > 0.45f)
        {
            glassLeft = glassLeft < 0 ? x : glassLeft;
            glassRight = x;
        }
    ASSERT_GT(glassRight, glassLeft);
    const int leftMargin = inkLeft - glassLeft;
    const int rightMargin = glassRight - inkRight;
    EXPECT_GE(rightMargin, 4) << "left margin " << leftMargin;
    EXPECT_GE(rightMargin, leftMargin / 2) << "left margin " << leftMargin;
}

TEST(FaceLegibility, TheAlertIconLiesInsideItsBox)
{
    test::LoadedFaceAssets assets;
    // The program's own question box, as "Save changes" shows it, inside its window.
    test::FaceStage window(894, 671);
    window.addToDesktop(0);
    window.setVisible(true);
    auto dialogs = ui::ShellDialogs::makeNative(window);
    using Answer = ui::ShellDialogs::Answer;
    dialogs->ask(ui::ShellDialogs::Icon::question, "Save changes to Untitled?",
                 "Your changes are lost if you don't save them.",
                 {Answer::byReturn("Save"), Answer::destroying("Don't Save"), Answer::byEscape("Cancel")},
                 nullptr, [](int) {});
    auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(alert, nullptr);
    const auto background = alert->findColour(juce::AlertWindow::backgroundColourId);
    const auto image = ComponentSnapshot::renderAndWrite(*alert, "face-legibility-alert");
    alert->exitModalState(0);
    ASSERT_GT(image.getHeight(), 40);
    // The icon is the only blue-green in the box; none of it may reach the box's edge.
    const auto isIcon = [&](int x, int y)
    {
        const auto c = image.getPixelAt(x, y);
        return c.getSaturation() > 0.3f && c.getBlue() > c.getRed() + 30 &&
               !test::closeColour(c, background, 8);
    };
    int iconPixels = 0;
    int atEdge = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isIcon(x, y))
            {
                ++iconPixels;
                atEdge += x < 3 || y < 3 ? 1 : 0;
            }
    EXPECT_GT(iconPixels, 200);
    EXPECT_EQ(atEdge, 0) << "the icon is cut at the box's top or left edge";
}
} // namespace
} // namespace ovra
