// The effects rack read as a user reads it, at the default window size, full HD and upright:
// every built-in faceplate draws each control as a control (a knob body, a fader slot, a bypass
// switch), names it with a whole legend that stands out from the plate, carries the name the
// picker lists, and shows a knob's value while the real pointer is over it or drags it; the
// header's title and close cross stand out from the header. A hosted effect's plate, clicked with
// the real pointer: its open-editor button and bypass switch are drawn, the button opens the
// plug-in's editor window and lights, a second click brings that window back in front of
// another, and closing the rack closes the editor windows it opened.
#include "ui/SnapshotContrast.h"
#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "hosting/HostedEffect.h"
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "support/PluginFixtures.h"
#include "ui/editor/RealInput.h"
#include "ui/effects/EffectFaceplateComponent.h"
#include "ui/effects/FaceplateKnob.h"
#include "ui/effects/HostedEditorWindowManager.h"
#include "ui/effects/HostedFaceplateComponent.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/effects/rack/FaceplateSpecs.h"
#include "ui/mainview/MainViewRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using ovra::ui::faceplateSpecFor;

namespace ovra::test
{
namespace
{
// The share of the area's pixels that differ (by more than a trace) between two pictures.
double rackChangedShare(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    area = area.getIntersection(a.getBounds()).getIntersection(b.getBounds());
    if (area.isEmpty())
        return 0.0;
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt(x, y);
            const auto q = b.getPixelAt(x, y);
            const int d = std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                          std::abs(p.getBlue() - q.getBlue());
            changed += d > 24 ? 1 : 0;
        }
    return static_cast<double>(changed) / static_cast<double>(area.getWidth() * area.getHeight());
}

// The built-in effects that have a faceplate, in the picker's order.
std::vector<int> rackTypesWithPlates()
{
    std::vector<int> types;
    for (const int type : effectMenuOrder())
        if (faceplateSpecFor(type) != nullptr)
            types.push_back(type);
    return types;
}

struct RackWindowSize
{
    int width;
    int height;
};

constexpr RackWindowSize rackSizes[] = {{894, 671}, {1920, 1080}, {700, 1000}};

// The contrast of the brightest and darkest pixels of an area.
double rackSpreadIn(const juce::Image& image, juce::Rectangle<int> area)
{
    double low = 1.0;
    double high = 0.0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const double l = ui::relativeLuminance(image.getPixelAt(x, y));
            low = std::min(low, l);
            high = std::max(high, l);
        }
    return high >= low ? (high + 0.05) / (low + 0.05) : 0.0;
}

// Where a desktop window stands in the framework's front-to-back order (higher is nearer the
// front); -1 when it is not on the desktop.
int rackDesktopOrderOf(const juce::Component* window)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent(i) == window)
            return i;
    return -1;
}

bool rackClickAt(juce::Component& target, juce::Point<int> local)
{
    return realinput::movePointer(target.localPointToGlobal(local)) && realinput::sendButton(1, true) &&
           realinput::sendButton(1, false);
}
} // namespace

TEST(RackLegibility, EveryBuiltInFaceplateShowsItsControlsLegendsAndNameAtEverySize)
{
    const auto types = rackTypesWithPlates();
    ASSERT_GE(types.size(), 20u);
    for (const auto& size : rackSizes)
    {
        const auto sizeName = juce::String(size.width) + "x" + juce::String(size.height);
        SCOPED_TRACE(sizeName.toStdString());
        MainViewRig rig;
        auto& view = *rig.view;
        view.setSize(size.width, size.height);
        auto& effects = rig.rig.processor().getEffectsController();
        // Eight plates to a pad's chain, pad after pad.
        const int pads = static_cast<int>((types.size() + 7) / 8);
        for (size_t i = 0; i < types.size(); ++i)
            ASSERT_NE(effects.addEffect(EffectChainTarget::Pad, static_cast<int>(i / 8), static_cast<EffectType>(types[i]),
                                        static_cast<int>(i % 8)),
                      0);

        for (int pad = 0; pad < pads; ++pad)
        {
            view.openEffectsRack(EffectChainTarget::Pad, pad, -1);
            auto* rack = view.effectsRack();
            ASSERT_NE(rack, nullptr);
            ASSERT_TRUE(rack->isVisible());
            deliverQueuedMessages();

            if (pad == 0)
            {
                // The header's title (left of the transport square) and its close cross.
                const auto header = ComponentSnapshot::renderAndWrite(*rack, "rack-plates-" + sizeName);
                const auto title = juce::Rectangle<int>(8, 4, rack->transportBounds().getX() - 12, 44);
                EXPECT_GE(inkContrastAgainstMedian(header, title), 4.5) << "the title";
                // The cross's two strokes meet at its centre; its box's corner is the header.
                const auto cross = rack->closeBounds();
                const double ink = ui::relativeLuminance(header.getPixelAt(cross.getCentreX(), cross.getCentreY()));
                const double ground = ui::relativeLuminance(header.getPixelAt(cross.getX() + 1, cross.getY() + 1));
                EXPECT_GE((std::max(ink, ground) + 0.05) / (std::min(ink, ground) + 0.05), 4.5) << "the close cross";
            }

            for (int p = 0; p < 8; ++p)
            {
                const size_t index = static_cast<size_t>(pad * 8 + p);
                if (index >= types.size())
                    break;
                const int type = types[index];
                auto& plate = *rack->row(p).faceplate;
                SCOPED_TRACE(effectIdFromType(type).toStdString());
                ASSERT_TRUE(plate.isVisible());
                // Scrolled so that the plate and the chip above it show whole.
                auto& viewport = rack->viewport();
                const auto* content = viewport.getViewedComponent();
                ASSERT_NE(content, nullptr);
                viewport.setViewPosition(0, std::max(0, content->getLocalArea(&plate, plate.getLocalBounds()).getY() - 40));
                deliverQueuedMessages();
                const auto inRack = rack->getLocalArea(&plate, plate.getLocalBounds());
                ASSERT_TRUE(rack->getLocalArea(&viewport, viewport.getLocalBounds()).contains(inRack)) << inRack.toString();
                const auto shot = ComponentSnapshot::renderAndWrite(
                    *rack, "rack-plate-" + sizeName + "-" + effectIdFromType(type));
                // What else the rack shows over a plate's edge: the other slots' preset chips.
                std::vector<juce::Rectangle<float>> chips;
                for (int q = 0; q < ui::EffectsRackComponent::slotCount; ++q)
                    if (const auto& chip = *rack->row(q).presetChip; chip.isVisible() && rack->row(q).faceplate->isVisible())
                        chips.push_back(rack->getLocalArea(&chip, chip.getLocalBounds()).toFloat());
                EXPECT_EQ(plate.getTitle(), effectMenuName(type)) << "the plate and the picker use one name";

                // Every text the plate draws fits its box, lies on the plate, meets no other and
                // reads at 4.5:1 or more.
                const auto labels = plate.faceLabels();
                EXPECT_GE(labels.size(), static_cast<size_t>(1 + plate.getNumKnobs() / 2));
                for (size_t l = 0; l < labels.size(); ++l)
                {
                    const auto& label = labels[l];
                    SCOPED_TRACE(label.text.toStdString());
                    EXPECT_TRUE(label.text.trim().isNotEmpty());
                    EXPECT_LE(label.font.getStringWidthFloat(label.text), label.box.getWidth() + 0.5f) << "cut at the side";
                    EXPECT_GE(label.font.getHeight(), 7.0f) << "too small to read";
                    EXPECT_TRUE(plate.getLocalBounds().toFloat().expanded(0.5f).contains(label.box)) << "off the plate";
                    const auto width = label.font.getStringWidthFloat(label.text);
                    const auto text = label.justification.appliedToRectangle(
                        juce::Rectangle<float>(width, label.font.getHeight()), label.box);
                    for (size_t m = l + 1; m < labels.size(); ++m)
                    {
                        const auto other = labels[m].justification.appliedToRectangle(
                            juce::Rectangle<float>(labels[m].font.getStringWidthFloat(labels[m].text),
                                                   labels[m].font.getHeight()),
                            labels[m].box);
                        EXPECT_FALSE(text.reduced(0.5f).intersects(other.reduced(0.5f))) << "meets " << labels[m].text;
                    }
                    const auto inView = rack->getLocalArea(&plate, text);
                    for (const auto& chip : chips)
                        EXPECT_FALSE(chip.intersects(inView.reduced(0.5f))) << "under a preset chip";
                    EXPECT_GE(inkContrastAgainstMedian(shot, inView.getSmallestIntegerContainer()), 4.5) << "too faint";
                }

                // Each knob or fader is drawn as a body or a slot with its cap, not as a loose
                // pointer: compared with the plate without its knobs, much of its square changes.
                const auto withKnobs = ComponentSnapshot::render(plate);
                for (int k = 0; k < plate.getNumKnobs(); ++k)
                    plate.getKnob(k)->setAlpha(0.0f);
                const auto bare = ComponentSnapshot::render(plate);
                for (int k = 0; k < plate.getNumKnobs(); ++k)
                    plate.getKnob(k)->setAlpha(1.0f);
                const auto* spec = plate.getSpec();
                for (int k = 0; k < plate.getNumKnobs(); ++k)
                {
                    const auto* knob = plate.getKnob(k);
                    if (!knob->isVisible())
                        continue;
                    // A fader's cap covers only part of its travel; a pictured knob is the picture.
                    const auto style = spec->knobs[static_cast<size_t>(k)].style;
                    const bool partial = style == 3 || (style == 2 && knob->image != nullptr);
                    EXPECT_GE(rackChangedShare(withKnobs, bare, knob->getBounds()), partial ? 0.12 : 0.25)
                        << "knob " << k << " (" << plate.knobLegend(k) << ") has no body";
                }

                // The bypass switch: its lamp is lit green while the effect runs.
                const auto bypass = plate.scaledArea(spec->bypassArea).getSmallestIntegerContainer();
                int lit = 0;
                for (int y = bypass.getY(); y < bypass.getBottom(); ++y)
                    for (int x = bypass.getX(); x < bypass.getRight(); ++x)
                    {
                        const auto c = withKnobs.getPixelAt(x, y);
                        lit += c.getGreen() > 170 && c.getRed() < 130 && c.getBlue() < 150 ? 1 : 0;
                    }
                EXPECT_GE(lit, 3) << "no bypass switch drawn at " << bypass.toString();
            }
            rack->dismiss();
        }
    }
}

// With the display's real pointer: over a knob its legend gives way to its value, a drag
// changes the slot's parameter and the value shown with it, and off the knob the legend is back.
TEST(RackLegibility, AKnobShowsItsValueUnderThePointerAndWhileDragged)
{
    MainViewRig rig;
    auto& view = *rig.view;
    view.setSize(894, 671);
    auto& effects = rig.rig.processor().getEffectsController();
    const auto id = effects.addEffect(EffectChainTarget::Pad, 0, EffectType::delay, 0);
    ASSERT_NE(id, 0);
    view.setVisible(true);
    UiDriver driver(view);
    view.openEffectsRack(EffectChainTarget::Pad, 0, -1);
    auto* rack = view.effectsRack();
    ASSERT_NE(rack, nullptr);
    auto& plate = *rack->row(0).faceplate;
    ASSERT_TRUE(plate.isVisible());

    int feedback = -1;
    for (int k = 0; k < plate.getNumKnobs(); ++k)
        if (plate.getSpec()->knobs[static_cast<size_t>(k)].key == "feedback")
            feedback = k;
    ASSERT_GE(feedback, 0);
    EXPECT_EQ(plate.knobLegend(feedback), "Feedback");
    const auto labelAt = [&](juce::Rectangle<float> area)
    {
        for (const auto& label : plate.faceLabels())
            if (label.box == area)
                return label.text;
        return juce::String();
    };
    const auto legend = plate.legendArea(feedback);
    EXPECT_EQ(labelAt(legend), "Feedback");

    auto* knob = plate.getKnob(feedback);
    const auto centre = knob->localPointToGlobal(knob->getLocalBounds().getCentre());
    ASSERT_TRUE(realinput::movePointer(centre));
    ASSERT_TRUE(realinput::waitFor([&] { return knob->isMouseOver(); }));
    EXPECT_EQ(labelAt(legend), plate.knobValueText(feedback));
    EXPECT_TRUE(plate.knobValueText(feedback).endsWith("%")) << plate.knobValueText(feedback);
    const auto shown = ComponentSnapshot::renderAndWrite(plate, "rack-plate-value-under-pointer");
    EXPECT_GE(inkContrastAgainstMedian(shown, legend.getSmallestIntegerContainer()), 4.5);

    const auto stored = [&]
    {
        const auto slot = EffectsController::findSlotById(effects.findChainTree(EffectChainTarget::Pad, 0), id);
        return static_cast<double>(slot.getChildWithName(ids::effectParams).getProperty("feedback", knob->getValue()));
    };
    const auto before = stored();
    ASSERT_TRUE(realinput::sendButton(1, true));
    for (int step = 1; step <= 6; ++step)
        ASSERT_TRUE(realinput::movePointer(centre - juce::Point<int>(0, 6 * step)));
    EXPECT_EQ(labelAt(legend), plate.knobValueText(feedback)) << "the value follows the drag";
    ASSERT_TRUE(realinput::sendButton(1, false));
    EXPECT_TRUE(realinput::waitFor([&] { return stored() > before; })) << "dragging up raises the stored feedback";
    const auto after = stored();
    EXPECT_EQ(plate.knobValueText(feedback), juce::String(after, std::abs(after) >= 10.0 ? 1 : 2) + " %");

    ASSERT_TRUE(realinput::movePointer(plate.localPointToGlobal(juce::Point<int>(plate.getWidth() / 2, 4))));
    ASSERT_TRUE(realinput::waitFor([&] { return !knob->isMouseOver(); }));
    EXPECT_EQ(labelAt(legend), "Feedback");
    rack->dismiss();
}
TEST(RackEditorWindows, TheOpenEditorButtonOpensRaisesAndClosesWithTheRack)
{
    MainViewRig rig;
    auto& processor = rig.rig.processor();
    const auto effect = describeSafeFixture(editorEffectFixture());
    processor.getPluginSettings().knownPlugins().addType(effect);
    processor.prepareToPlay(48000.0, 512);
    auto& effects = processor.getEffectsController();
    const auto first = effects.addHostedEffect(EffectChainTarget::Pad, 0, effect, 0);
    const auto second = effects.addHostedEffect(EffectChainTarget::Pad, 0, effect, 1);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);

    auto& view = *rig.view;
    view.setSize(894, 671);
    view.setVisible(true);
    UiDriver driver(view);
    view.openEffectsRack(EffectChainTarget::Pad, 0, -1);
    auto* rack = view.effectsRack();
    ASSERT_NE(rack, nullptr);
    ASSERT_TRUE(rack->isVisible());
    auto& plateA = *rack->row(0).hostedFaceplate;
    auto& plateB = *rack->row(1).hostedFaceplate;
    ASSERT_TRUE(plateA.isVisible());
    ASSERT_TRUE(plateB.isVisible());
    const auto loaded = [&](int64_t id)
    {
        auto* hosted = dynamic_cast<HostedEffect*>(effects.findRunningEffect(EffectChainTarget::Pad, 0, id));
        return hosted != nullptr && hosted->isLoaded();
    };
    ASSERT_TRUE(rig.waitFor([&] { return loaded(first) && loaded(second); }));
    ASSERT_TRUE(rig.waitFor([&] { return plateA.getModel().knobsAvailable && plateB.getModel().knobsAvailable; }));

    // Both buttons are drawn: the button's caption stands out from its face, the switch's lamp
    // is lit while the effect runs.
    const auto picture = ComponentSnapshot::renderAndWrite(plateA, "rack-hosted-plate");
    const auto button = plateA.openEditorArea().getSmallestIntegerContainer();
    EXPECT_GE(rackSpreadIn(picture, button.reduced(2)), 4.5) << "the open-editor button is not drawn";
    int lit = 0;
    const auto bypass = plateA.bypassArea().getSmallestIntegerContainer();
    for (int y = bypass.getY(); y < bypass.getBottom(); ++y)
        for (int x = bypass.getX(); x < bypass.getRight(); ++x)
        {
            const auto c = picture.getPixelAt(x, y);
            lit += c.getGreen() > 170 && c.getRed() < 130 && c.getBlue() < 150 ? 1 : 0;
        }
    EXPECT_GE(lit, 3) << "the bypass switch is not drawn";

    auto& windows = view.hostedEditorWindows();
    const auto keyA = ui::HostedEditorWindowManager::Key::chainEffect(EffectChainTarget::Pad, 0, first);
    const auto keyB = ui::HostedEditorWindowManager::Key::chainEffect(EffectChainTarget::Pad, 0, second);
    const auto buttonCentre = [](ui::HostedFaceplateComponent& plate) { return plate.openEditorArea().getCentre().roundToInt(); };

    ASSERT_TRUE(rackClickAt(plateA, buttonCentre(plateA)));
    ASSERT_TRUE(rig.waitFor([&] { return windows.findWindow(keyA) != nullptr; }));
    ASSERT_TRUE(rackClickAt(plateB, buttonCentre(plateB)));
    ASSERT_TRUE(rig.waitFor([&] { return windows.findWindow(keyB) != nullptr; }));
    EXPECT_EQ(windows.openWindowCount(), 2);
    auto* windowA = windows.findWindow(keyA)->window.get();
    auto* windowB = windows.findWindow(keyB)->window.get();
    EXPECT_GT(rackDesktopOrderOf(windowB), rackDesktopOrderOf(windowA)) << "the later window is in front";

    // The button is lit while its window is open.
    ASSERT_TRUE(rig.waitFor([&] { return plateA.getOwner() != nullptr && plateA.getOwner()->isEditorOpen(); }));
    const auto litPicture = ComponentSnapshot::render(plateA);
    EXPECT_NE(litPicture.getPixelAt(button.getX() + 3, button.getCentreY()), picture.getPixelAt(button.getX() + 3, button.getCentreY()))
        << "the button looks the same with its window open";

    // Open-editor again: the same window, in front of the other, none added.
    ASSERT_TRUE(rackClickAt(plateA, buttonCentre(plateA)));
    ASSERT_TRUE(rig.waitFor([&] { return rackDesktopOrderOf(windowA) > rackDesktopOrderOf(windowB); }))
        << "the window is raised";
    EXPECT_EQ(windows.openWindowCount(), 2);
    EXPECT_EQ(windows.findWindow(keyA)->window.get(), windowA);
    EXPECT_TRUE(windowA->isVisible());
    EXPECT_FALSE(windowA->isMinimised());

    // The rack's close cross: the rack goes and the editor windows it opened with it.
    ASSERT_TRUE(rackClickAt(*rack, rack->closeBounds().getCentre()));
    ASSERT_TRUE(rig.waitFor([&] { return !rack->isVisible(); }));
    EXPECT_EQ(windows.openWindowCount(), 0) << "an editor window outlives the rack";
    processor.releaseResources();
}

namespace
{
// Where a chip's label is inked: the rows and columns of the chip left of its arrow that stand
// out from the chip's green by 2:1 or more (the border excluded).
juce::Rectangle<int> rackChipInk(const juce::Image& image, juce::Rectangle<int> chip)
{
    const auto area = chip.withTrimmedLeft(2).withTrimmedRight(17).reduced(0, 2);
    const double green = ui::relativeLuminance(image.getPixelAt(chip.getX() + 3, chip.getY() + 3));
    int left = area.getRight(), right = area.getX() - 1, top = area.getBottom(), bottom = area.getY() - 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const double l = ui::relativeLuminance(image.getPixelAt(x, y));
            if ((std::max(l, green) + 0.05) / (std::min(l, green) + 0.05) < 2.0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int>(left, top, right - left + 1, bottom - top + 1);
}
} // namespace

// The header's Target and Chain Preset chips (and a pad's number chip) and a plate's Preset chip:
// their labels stand at least 9 px high on screen at the default size and full HD, read at 4.5:1
// on the chip's green, and are whole (clear of the chip's edge and of its arrow) at every size.
TEST(RackLegibility, TheHeaderAndPresetChipsReadAtEverySize)
{
    for (const auto& size : rackSizes)
    {
        const auto sizeName = juce::String(size.width) + "x" + juce::String(size.height);
        SCOPED_TRACE(sizeName.toStdString());
        MainViewRig rig;
        auto& view = *rig.view;
        view.setSize(size.width, size.height);
        ASSERT_NE(rig.rig.processor().getEffectsController().addEffect(EffectChainTarget::Pad, 0, EffectType::vinyl, 0), 0);
        for (const auto target : {EffectChainTarget::Master, EffectChainTarget::Pad})
        {
            view.openEffectsRack(target, 0, -1);
            auto* rack = view.effectsRack();
            ASSERT_NE(rack, nullptr);
            deliverQueuedMessages();
            const double scale = view.getLocalArea(rack, rack->getLocalBounds()).toDouble().getWidth() / rack->getWidth();
            const auto shot = ComponentSnapshot::renderAndWrite(
                *rack, "rack-chips-" + sizeName + (target == EffectChainTarget::Master ? "-master" : "-pad"));
            std::vector<std::pair<juce::String, juce::Rectangle<int>>> chips{
                {"target", rack->targetChipBounds()}, {"chain preset", rack->chainPresetChipBounds()}};
            if (target == EffectChainTarget::Pad)
            {
                chips.emplace_back("pad", rack->indexChipBounds());
                const auto& chip = *rack->row(0).presetChip;
                ASSERT_TRUE(chip.isVisible());
                chips.emplace_back("slot preset", rack->getLocalArea(&chip, chip.getLocalBounds()));
            }
            for (const auto& [name, chip] : chips)
            {
                SCOPED_TRACE(name.toStdString());
                ASSERT_FALSE(chip.isEmpty());
                const auto ink = rackChipInk(shot, chip);
                ASSERT_FALSE(ink.isEmpty()) << "no label drawn in " << chip.toString();
                if (size.width >= 894)
                {
                    EXPECT_GE(ink.getHeight() * scale, 9.0) << "too small to read: " << ink.toString();
                }
                EXPECT_GE(inkContrastAgainstMedian(shot, ink), 4.5) << "too faint";
                EXPECT_LT(ink.getRight(), chip.getRight() - 18) << "runs into the arrow: cut";
                EXPECT_GT(ink.getY(), chip.getY() + 1) << "cut at the top";
                EXPECT_LT(ink.getBottom(), chip.getBottom() - 1) << "cut at the bottom";
            }
            rack->dismiss();
        }
    }
}
} // namespace ovra::test
