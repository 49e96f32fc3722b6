// The rack's small texts read as a user reads them at the default window size: a long preset name
// in a slot's 96 px Preset chip stays readable (narrowed, then cut in its middle, never ended in
// "..."), with the whole name as the chip's tooltip under the real pointer; the reverb plate's room
// combo is drawn in type that reads; and a plate's bypass switch is drawn at a switch's size, not
// stretched over the whole height it answers clicks in.
#include "ui/SnapshotContrast.h"
#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/editor/RealInput.h"
#include "ui/effects/EffectFaceplateComponent.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/effects/rack/RackLcdChip.h"
#include "ui/effects/rack/RackMenus.h"
#include "ui/mainview/MainViewRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ovra::ui::lcdChipLabel;

namespace ovra::test
{
namespace
{
// The rows and columns of an area whose pixels the predicate picks.
juce::Rectangle<int> rackTextPickedArea(const juce::Image& image, juce::Rectangle<int> area,
                                        const std::function<bool(juce::Colour)>& picked)
{
    area = area.getIntersection(image.getBounds());
    int left = area.getRight(), right = area.getX() - 1, top = area.getBottom(), bottom = area.getY() - 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (picked(image.getPixelAt(x, y)))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int>(left, top, right - left + 1, bottom - top + 1);
}

// Ink on the displays' green: pixels that stand out from it by 2:1 or more.
bool rackTextInkOnGreen(juce::Colour c)
{
    return ui::contrastRatio(ui::relativeLuminance(c), ui::relativeLuminance(juce::Colour(0xFF459A90))) >= 2.0;
}

// A main view at 894 x 671 with the rack open on pad 0 whose chain holds the effects.
struct RackTextScene
{
    explicit RackTextScene(std::initializer_list<EffectType> types)
    {
        auto& effects = rig.rig.processor().getEffectsController();
        int slot = 0;
        for (const auto type : types)
            ids.push_back(effects.addEffect(EffectChainTarget::Pad, 0, type, slot++));
        rig.view->setSize(894, 671);
        rig.view->setVisible(true);
        driver = std::make_unique<UiDriver>(*rig.view);
        rig.view->openEffectsRack(EffectChainTarget::Pad, 0, -1);
        rack = rig.view->effectsRack();
        deliverQueuedMessages();
    }
    ~RackTextScene()
    {
        if (rack != nullptr)
            rack->dismiss();
    }

    // The rack's snapshot and where a plate's area lies in it.
    juce::Image rackShot(const juce::String& name) { return ComponentSnapshot::renderAndWrite(*rack, name); }
    juce::Rectangle<int> inRack(juce::Component& plate, juce::Rectangle<float> area)
    {
        return rack->getLocalArea(&plate, area).getSmallestIntegerContainer();
    }

    MainViewRig rig;
    std::unique_ptr<UiDriver> driver;
    std::vector<int64_t> ids;
    ui::EffectsRackComponent* rack = nullptr;
};

// Menus whose slot 0 holds a preset of the given name as it was loaded; they open nothing.
struct NamedSlotPreset final : ui::RackMenus
{
    juce::String name;
    void showPresetMenuForSlot(int) override {}
    void showChainPresetMenu() override {}
    juce::String loadedSlotPresetName(int slot) const override { return slot == 0 ? name : juce::String(); }
    juce::String loadedChainPresetName() const override { return {}; }
    void showFaceplateSidechainMenu(int, juce::Rectangle<int>) override {}
    void showFaceplateEnumMenu(int, juce::Rectangle<int>) override {}
    void showHostedKnobParamMenu(int, int, juce::Rectangle<int>) override {}
};
} // namespace

TEST(RackChipText, ALongPresetNameReadsInTheSlotChipAndItsTooltipGivesItWhole)
{
    NamedSlotPreset presets;
    RackTextScene scene({EffectType::reverb});
    ASSERT_NE(scene.rack, nullptr);
    auto& rack = *scene.rack;
    rack.setMenus(&presets);
    struct Case
    {
        const char* name;
        bool whole;
    };
    for (const auto& c : {Case{"Hall 2", true}, Case{"Snare Plate", true}, Case{"Big Wet Snare Plate 2", false},
                          Case{"Cathedral Tail Long Version 12", false}})
    {
        SCOPED_TRACE(c.name);
        const juce::String name(c.name);
        presets.name = name;
        rack.rebuild();
        deliverQueuedMessages();
        auto& chip = *rack.row(0).presetChip;
        ASSERT_TRUE(chip.isVisible());
        ASSERT_EQ(chip.getWidth(), 96);
        EXPECT_EQ(chip.shownText(), name);
        const auto drawn = chip.drawnText();
        EXPECT_FALSE(drawn.endsWith("...")) << drawn << ": the end that tells one preset from the next is lost";
        if (c.whole)
            EXPECT_EQ(drawn, name);
        else
        {
            ASSERT_TRUE(drawn.contains("...")) << drawn;
            EXPECT_TRUE(name.startsWith(drawn.upToFirstOccurrenceOf("...", false, false).trimEnd()));
            EXPECT_TRUE(name.endsWith(drawn.fromLastOccurrenceOf("...", false, false)));
            EXPECT_GE(drawn.upToFirstOccurrenceOf("...", false, false).length(), 3) << drawn;
        }
        EXPECT_EQ(chip.getTooltip(), name);

        // Drawn in 11 px type or more; on screen its capitals stand 7 px or more, read at 4.5:1 on
        // the chip's green and stay clear of the chip's arrow.
        EXPECT_GE(lcdChipLabel(chip.getLocalBounds(), name).font.getHeight(), 11.0f);
        const auto shot = ComponentSnapshot::renderAndWrite(chip, "rack-slot-chip-" + juce::String(name.length()));
        const auto ink = rackTextPickedArea(shot, shot.getBounds().withTrimmedLeft(2).withTrimmedRight(17).reduced(0, 2),
                                            rackTextInkOnGreen);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.getHeight(), 7) << ink.toString();
        EXPECT_GE(inkContrastAgainstMedian(shot, ink), 4.5);
        EXPECT_LT(ink.getRight(), chip.getWidth() - 18) << "runs into the arrow";
    }

    // The tooltip under the display's real pointer, once it rests on the chip.
    auto& chip = *rack.row(0).presetChip;
    ASSERT_TRUE(realinput::takeFocus(*scene.rig.view, rack));
    ASSERT_TRUE(realinput::movePointer(chip.localPointToGlobal(chip.getLocalBounds().getCentre())));
    const auto tipShown = [&]
    {
        for (int i = 0; i < rack.getNumChildComponents(); ++i)
            if (auto* tip = dynamic_cast<juce::TooltipWindow*>(rack.getChildComponent(i)); tip != nullptr && tip->isVisible())
                return tip->getTipFor(chip) == "Cathedral Tail Long Version 12";
        return false;
    };
    EXPECT_TRUE(realinput::waitFor(tipShown)) << "no tooltip with the whole name";
}

// The reverb plate's room combo: its name in type whose capitals stand 7 px or more (it was
// 8.4 px type, 6 px capitals), whole, at 4.5:1 or more.
TEST(RackChipText, TheReverbPlatesRoomComboReads)
{
    RackTextScene scene({EffectType::reverb});
    ASSERT_NE(scene.rack, nullptr);
    auto& plate = *scene.rack->row(0).faceplate;
    ASSERT_TRUE(plate.isVisible());
    ASSERT_NE(plate.getSpec(), nullptr);
    ASSERT_NE(plate.getOwner(), nullptr);
    const auto room = plate.getOwner()->choiceText();
    EXPECT_EQ(room, "Nice Drum Room");
    const auto area = scene.inRack(plate, plate.scaledArea(plate.getSpec()->choiceArea));
    ASSERT_FALSE(area.isEmpty());
    const auto shot = scene.rackShot("rack-reverb-room-combo");
    // Left of the combo's marker, inside its outline.
    const auto text = area.reduced(2).withTrimmedRight(juce::roundToInt(0.6f * static_cast<float>(area.getHeight())));
    const auto ink = rackTextPickedArea(shot, text, rackTextInkOnGreen);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.getHeight(), 7) << ink.toString();
    EXPECT_GE(ink.getWidth(), juce::roundToInt(0.7f * static_cast<float>(text.getWidth()))) << "the name is cut";
    EXPECT_GE(inkContrastAgainstMedian(shot, ink), 4.5);
}

// The gain plate's bypass switch: its lamp and its toggle's slot take a switch's height in the
// middle of the tall area that answers clicks, not the whole of it.
TEST(RackChipText, TheGainPlatesBypassSwitchIsDrawnAtASwitchsSize)
{
    RackTextScene scene({EffectType::gain});
    ASSERT_NE(scene.rack, nullptr);
    auto& plate = *scene.rack->row(0).faceplate;
    ASSERT_TRUE(plate.isVisible());
    const auto hit = scene.inRack(plate, plate.scaledArea(plate.getSpec()->bypassArea));
    ASSERT_GT(hit.getHeight(), 2 * hit.getWidth()) << "a tall area";
    const auto shot = scene.rackShot("rack-gain-bypass-switch");
    // The lamp's green and the slot's grey outline and dark face.
    const auto drawn = rackTextPickedArea(shot, hit,
                                          [](juce::Colour c)
                                          {
                                              const bool lamp = c.getGreen() > 170 && c.getRed() < 130 && c.getBlue() < 150;
                                              const bool rim = std::abs(c.getRed() - 0x8A) < 8 && std::abs(c.getGreen() - 0x8A) < 8 &&
                                                               std::abs(c.getBlue() - 0x90) < 8;
                                              return lamp || rim;
                                          });
    ASSERT_FALSE(drawn.isEmpty()) << "no switch drawn";
    EXPECT_LE(drawn.getHeight(), juce::roundToInt(0.82f * static_cast<float>(hit.getHeight())))
        << drawn.toString() << " in " << hit.toString();
    EXPECT_LE(drawn.getHeight(), juce::roundToInt(1.9f * static_cast<float>(hit.getWidth())))
        << "stretched: " << drawn.toString() << " in " << hit.toString();
    EXPECT_NEAR(drawn.getCentreY(), hit.getCentreY(), 0.12 * hit.getHeight()) << "in the middle of its area";
}
} // namespace ovra::test
