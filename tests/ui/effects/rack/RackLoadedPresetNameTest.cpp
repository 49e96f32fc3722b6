// The preset chips name what is loaded: after a slot preset or a chain preset is chosen from its
// menu with real clicks, the slot's chip or the header's chip shows that preset's name, drawn and
// as its text; an edit of the slot or the chain brings the placeholder back, and undo and redo
// show whatever then holds.
#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "model/EditHistory.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/effects/rack/RackLcdChip.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mixer/OpenMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>

using ovra::EffectChainTarget;
using ovra::EffectType;
using ovra::test::ComponentSnapshot;
using ovra::test::OpenMenu;
using ovra::test::UiDriver;

namespace
{
// The share of the pixels of `area` in `shot` that differ from a chip drawn alone with `text`.
double loadedChipMismatch(const juce::Image& shot, juce::Rectangle<int> area, const juce::String& text)
{
    juce::Image alone(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g(alone);
        ovra::ui::drawLcdChip(g, alone.getBounds(), text, false);
    }
    int differing = 0;
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto p = shot.getPixelAt(area.getX() + x, area.getY() + y);
            const auto q = alone.getPixelAt(x, y);
            differing += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                                     std::abs(p.getBlue() - q.getBlue()) >
                                 24
                             ? 1
                             : 0;
        }
    return static_cast<double>(differing) / static_cast<double>(area.getWidth() * area.getHeight());
}

struct LoadedPresetRack : testing::Test
{
    LoadedPresetRack()
    {
        view.setSize(894, 671);
        view.setVisible(true);
        instance = effects().addEffect(EffectChainTarget::Pad, 0, EffectType::vinyl, 0);
        view.openEffectsRack(EffectChainTarget::Pad, 0, -1);
    }
    void SetUp() override
    {
        ASSERT_NE(instance, 0);
        ASSERT_TRUE(rig.waitFor([this] { return view.effectsRack() != nullptr && view.effectsRack()->isShowing(); }));
        ASSERT_TRUE(rig.waitFor([this] { return slotChip().isShowing(); }));
    }
    ~LoadedPresetRack() override { OpenMenu::dismiss(); }

    ovra::ui::EffectsRackComponent& rack() { return *view.effectsRack(); }
    ovra::ui::EffectsRackComponent::LcdChipButton& slotChip() { return *rack().row(0).presetChip; }
    ovra::EffectsController& effects() { return rig.rig.processor().getEffectsController(); }
    juce::UndoManager& undo() { return rig.rig.processor().getEditHistory().getUndoManager(); }
    juce::Point<int> inView(juce::Component& c, juce::Point<int> p) { return view.getLocalPoint(&c, p); }

    void choose(juce::Point<int> at, const juce::String& entry)
    {
        driver.click(at);
        ASSERT_TRUE(ovra::test::pumpMessagesUntil([] { return OpenMenu::window() != nullptr; }, 60.0));
        ASSERT_TRUE(OpenMenu::choose(entry)) << OpenMenu::texts().joinIntoString("|");
    }
    // Waits until both chips say what they should, then checks the rack's picture of them.
    void expectChips(const juce::String& slot, const juce::String& chain, const juce::String& shotName)
    {
        EXPECT_TRUE(rig.waitFor(
            [&]
            {
                const auto shown = slotChip().shownText().isNotEmpty() ? slotChip().shownText() : slotChip().mText;
                return shown == slot && rack().chainPresetChipText() == chain;
            }))
            << "slot chip: " << slotChip().shownText() << " / " << slotChip().mText
            << ", chain chip: " << rack().chainPresetChipText();
        ovra::test::deliverQueuedMessages();
        const auto shot = ComponentSnapshot::renderAndWrite(rack(), "rack-loaded-" + shotName);
        const auto chipArea = rack().getLocalArea(&slotChip(), slotChip().getLocalBounds());
        EXPECT_LT(loadedChipMismatch(shot, chipArea, slot), 0.02) << "the slot chip does not show " << slot;
        EXPECT_LT(loadedChipMismatch(shot, rack().chainPresetChipBounds(), chain), 0.02)
            << "the header's chip does not show " << chain;
    }

    ovra::test::MainViewRig rig;
    ovra::ui::MachineView& view = *rig.view;
    UiDriver driver{view};
    int64_t instance = 0;
};
} // namespace

TEST_F(LoadedPresetRack, TheChipsShowTheLoadedPresetsNameUntilAnEditAndAfterUndoAndRedo)
{
    expectChips("Preset", "Presets", "start");

    choose(inView(slotChip(), slotChip().getLocalBounds().getCentre()), "Worn LP");
    ASSERT_EQ(undo().getUndoDescription(), "Apply preset");
    expectChips("Worn LP", "Presets", "worn-lp");

    choose(inView(rack(), rack().chainPresetChipBounds().getCentre()), "Master Glue");
    ASSERT_EQ(undo().getUndoDescription(), "Apply chain preset");
    // The chain's first slot is now the compressor the chain preset brought, with no preset of its own.
    expectChips("Preset", "Master Glue", "master-glue");

    ASSERT_TRUE(undo().undo());
    expectChips("Worn LP", "Presets", "undone");
    ASSERT_TRUE(undo().redo());
    expectChips("Preset", "Master Glue", "redone");
    ASSERT_TRUE(undo().undo());

    // An edit of the slot: the vinyl's wet/dry; the chain changes with it.
    const auto slot = effects().findSlotAt(EffectChainTarget::Pad, 0, 0);
    ASSERT_TRUE(slot.isValid());
    effects().setWetDry(EffectChainTarget::Pad, 0, instance, 0.5f);
    expectChips("Preset", "Presets", "edited");
    ASSERT_TRUE(undo().undo());
    expectChips("Worn LP", "Presets", "edit-undone");
}
