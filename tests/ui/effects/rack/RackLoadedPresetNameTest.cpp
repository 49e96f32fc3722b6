// The preset chips name what is loaded: after a slot preset or a chain preset is chosen from its
// menu with real clicks, the slot's chip or the header's chip shows that preset's name, drawn and
// as its text; an edit of the slot or the chain brings the placeholder back, and undo and redo
// show whatever then holds.
#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "processor/PluginProcessor.h"
#include "support/ComponentSnapshot.h"
#include "support/EffectSlotTrees.h"
#include "support/MessagePump.h"
#include "support/QueuedMessages.h"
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
    ovra::ui::mainview::MachineView& view = *rig.view;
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

TEST_F(LoadedPresetRack, BypassingASlotKeepsTheNameOfThePresetItHolds)
{
    choose(inView(slotChip(), slotChip().getLocalBounds().getCentre()), "Worn LP");
    expectChips("Worn LP", "Presets", "before-bypass");

    auto& plate = *rack().row(0).faceplate;
    ASSERT_NE(plate.getSpec(), nullptr);
    const auto bypass = plate.scaledArea(plate.getSpec()->bypassArea).getSmallestIntegerContainer();
    driver.click(inView(plate, bypass.getCentre()));
    ASSERT_TRUE(rig.waitFor(
        [this]
        {
            const auto slot = effects().findSlotAt(EffectChainTarget::Pad, 0, 0);
            return static_cast<bool>(slot.getProperty(ovra::ids::bypass, false));
        }))
        << undo().getUndoDescription();
    expectChips("Worn LP", "Presets", "bypassed");
}

// At the program's first size the chain preset menu opens under its chip and stays inside the
// window, however long its entries.
TEST_F(LoadedPresetRack, TheChainPresetMenuStaysInsideTheWindow)
{
    driver.click(inView(rack(), rack().chainPresetChipBounds().getCentre()));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([] { return OpenMenu::window() != nullptr; }, 60.0));
    const auto menu = OpenMenu::window()->getScreenBounds();
    const auto window = view.getScreenBounds();
    EXPECT_LE(menu.getRight(), window.getRight()) << menu.toString() << " in " << window.toString();
    EXPECT_GE(menu.getX(), window.getX());
    EXPECT_GE(menu.getY(), rack().localAreaToGlobal(rack().chainPresetChipBounds()).getY())
        << "it still opens at its chip";
}

// An older project's chain of ten: the two past the strip still play, the header says so, and the
// chain preset menu removes them as one step.
TEST_F(LoadedPresetRack, EffectsPastTheEighthSlotAreToldAndRemovedFromTheChainPresetMenu)
{
    auto chain = effects().getOrCreateChainTree(EffectChainTarget::Pad, 0).createCopy();
    for (int position = 1; position < 10; ++position)
        chain.appendChild(ovra::test::makeSlot("gain", 900 + position, position), nullptr);
    effects().applyChainState(EffectChainTarget::Pad, 0, chain);
    ASSERT_TRUE(rig.waitFor([this] { return rack().hiddenSlotsNotice().size() == 2; }));
    EXPECT_EQ(rack().hiddenSlotsNotice()[0], "2 more effects play past slot 8");
    EXPECT_NE(effects().findRunningEffect(EffectChainTarget::Pad, 0, 909), nullptr);
    // Drawn in the header between the chips, in the warning colour.
    ovra::test::deliverQueuedMessages();
    const auto shot = ComponentSnapshot::renderAndWrite(rack(), "rack-hidden-slots");
    const auto area = rack().hiddenSlotsNoticeBounds();
    ASSERT_FALSE(area.isEmpty());
    int warm = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto p = shot.getPixelAt(x, y); p.getRed() > 150 && p.getBlue() < 100)
                ++warm;
    EXPECT_GT(warm, 40) << "no notice drawn in " << area.toString();

    const int steps = undo().getUndoDescriptions().size();
    choose(inView(rack(), rack().chainPresetChipBounds().getCentre()), "Remove 2 effects past slot 8");
    ASSERT_TRUE(rig.waitFor([this] { return rack().hiddenSlotsNotice().isEmpty(); }));
    EXPECT_EQ(undo().getUndoDescription(), "Remove hidden effects");
    EXPECT_EQ(undo().getUndoDescriptions().size(), steps + 1);
    EXPECT_EQ(effects().findRunningEffect(EffectChainTarget::Pad, 0, 909), nullptr);
    EXPECT_NE(effects().findRunningEffect(EffectChainTarget::Pad, 0, 907), nullptr);
}

// A new project made while the rack shows a pad: the rack shows the new, empty chain at once,
// not a slot of the old one waiting for its plug-in.
TEST_F(LoadedPresetRack, ANewProjectEmptiesTheShownChainAtOnce)
{
    ASSERT_TRUE(rack().row(0).faceplate->isVisible());
    rig.document().newProject(false);
    ASSERT_TRUE(rig.waitFor([this] { return !rack().row(0).faceplate->isVisible(); }))
        << "the old chain's slot is still shown";
    EXPECT_FALSE(rack().row(0).hostedFaceplate->isVisible());
    EXPECT_FALSE(effects().findSlotAt(EffectChainTarget::Pad, 0, 0).isValid());
}

// Another pad's chain is seen from its first slot, whatever the last one was scrolled to.
TEST_F(LoadedPresetRack, AnotherPadsChainStartsAtTheTopOfTheStrip)
{
    ASSERT_NE(effects().addEffect(EffectChainTarget::Pad, 1, EffectType::delay, 0), 0);
    auto& viewport = rack().viewport();
    ASSERT_GT(rack().slotStrip().getHeight(), viewport.getHeight()) << "nothing to scroll at this size";
    const auto over = inView(viewport, viewport.getLocalBounds().getCentre());
    // The wheel through the window's peer, as the pointer turns it over the strip.
    for (int i = 0; i < 12 && viewport.getViewPositionY() == 0; ++i)
    {
        juce::MouseWheelDetails wheel{0.0f, -0.5f, false, false, false};
        driver.peer().handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, over.toFloat(),
                                       juce::Time::currentTimeMillis(), wheel);
        ovra::test::deliverQueuedMessages();
    }
    ASSERT_TRUE(rig.waitFor([&] { return viewport.getViewPositionY() > 0; }));

    rig.rig.processor().getPadManager().setSelectedPad(1);
    ASSERT_TRUE(rig.waitFor([this] { return rack().mTargetIndex == 1; }));
    EXPECT_EQ(viewport.getViewPositionY(), 0);
    EXPECT_TRUE(rack().row(0).faceplate->isShowing());
}

// The names come back with the project: saved, and opened again into the same view.
TEST_F(LoadedPresetRack, TheChosenPresetsAreNamedAgainAfterTheProjectIsOpenedAgain)
{
    auto& document = rig.document();
    const auto reopen = [&](const juce::String& fileName)
    {
        const auto file = rig.projects().getChildFile(fileName);
        ASSERT_TRUE(document.saveTo(file).ok);
        ASSERT_TRUE(rig.waitFor([&] { return !document.isSaving(); }));
        ASSERT_TRUE(document.newProject(false).ok);
        ASSERT_TRUE(rig.waitFor([this] { return !slotChip().isShowing(); }));
        ASSERT_TRUE(document.openNow(file).ok);
        ASSERT_TRUE(rig.waitFor([this] { return slotChip().isShowing(); }));
    };

    choose(inView(slotChip(), slotChip().getLocalBounds().getCentre()), "Worn LP");
    expectChips("Worn LP", "Presets", "slot-before-save");
    reopen("Slot Preset.ovra");
    expectChips("Worn LP", "Presets", "slot-reopened");
    // An edit after the reopening still brings the placeholder back.
    const auto id = static_cast<juce::int64>(
        effects().findSlotAt(EffectChainTarget::Pad, 0, 0).getProperty(ovra::ids::effectInstanceId));
    effects().setWetDry(EffectChainTarget::Pad, 0, id, 0.25f);
    expectChips("Preset", "Presets", "slot-reopened-edited");

    choose(inView(rack(), rack().chainPresetChipBounds().getCentre()), "Master Glue");
    expectChips("Preset", "Master Glue", "chain-before-save");
    reopen("Chain Preset.ovra");
    expectChips("Preset", "Master Glue", "chain-reopened");
}
