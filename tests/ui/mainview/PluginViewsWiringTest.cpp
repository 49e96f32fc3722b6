// The main view's plug-in views over a real processor and the fixture plug-ins: the pad menu's
// instrument items, the instrument picker, the editor windows and the overlay, and the engine's
// notice that hosted plug-ins went.
#include "effects/EffectChain.h"
#include "effects/EffectType.h"
#include "effectcontrol/EffectsController.h"
#include "effectcontrol/InstrumentController.h"
#include "engine/AudioEngine.h"
#include "hosting/HostedEffect.h"
#include "hosting/HostedInstrument.h"
#include "hosting/PadInstrumentHost.h"
#include "hosting/PluginSettings.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/ComponentSnapshot.h"
#include "support/PlayingProcessor.h"
#include "support/PluginFixtures.h"
#include "support/SanitizerBuild.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/EmbeddedPluginEditorOverlay.h"
#include "ui/effects/HostedEditorWindowManager.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/MainViewRig.h"
#include "ui/mixer/MixerDeskComponent.h"
#include "ui/mixer/MixerStripComponent.h"
#include "ui/mixer/OpenMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using ovra::EffectChainTarget;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;
using Key = ovra::ui::HostedEditorWindowManager::Key;
using PickerRow = ovra::ui::EffectPickerComponent::DisplayRow;

namespace
{
struct PluginViews : testing::Test
{
    PluginViews()
    {
        auto& known = processor().getPluginSettings().knownPlugins();
        synth = ovra::test::describeSafeFixture(ovra::test::editorSynthFixture());
        effect = ovra::test::describeSafeFixture(ovra::test::editorEffectFixture());
        known.addType(synth);
        known.addType(effect);
        processor().prepareToPlay(48000.0, 512);
    }
    ~PluginViews() override { processor().releaseResources(); }

    ovra::PluginProcessor& processor() { return rig.rig.processor(); }
    ovra::ui::MasterControlComponent& panel() { return *rig.view->programmingPanel(); }
    // Takes the pad's sound off once the stock kit has put it there.
    void emptyPad(int pad)
    {
        auto& parameters = processor().getPadManager().padParameters(pad);
        ASSERT_TRUE(rig.waitFor([&] { return parameters.sampleIdSnapshot().isNotEmpty(); })) << "pad " << pad;
        parameters.resetSampleInfo({});
    }
    ovra::HostedInstrument* instrumentOn(int pad) { return processor().getEngine().getInstrumentHost().getInstrument(pad); }
    juce::String lastStep() { return processor().getEditHistory().getUndoManager().getUndoDescription(); }

    // Two taps on the picker's entry of that plug-in.
    void pick(const juce::String& name)
    {
        auto& picker = rig.view->instrumentPicker();
        const int index = picker.rowIndexOf(PickerRow::entry, name);
        ASSERT_GE(index, 0) << name;
        const auto& row = picker.getRows()[static_cast<size_t>(index)];
        const auto at = rig.view->getLocalPoint(&picker.getRowsComponent(), row.bounds.getPosition() + juce::Point<int>(120, 22));
        driver->click(at);
        driver->click(at);
    }

    ovra::test::MainViewRig rig;
    std::unique_ptr<UiDriver> driver = std::make_unique<UiDriver>(*rig.view);
    juce::PluginDescription synth;
    juce::PluginDescription effect;
};
} // namespace

TEST_F(PluginViews, APadTakesAnInstrumentFromThePickerAndAnOccupiedPadRefuses)
{
    // A pad plays its sound or an instrument: the stock sound goes first.
    ASSERT_NO_FATAL_FAILURE(emptyPad(4));
    ASSERT_NO_FATAL_FAILURE(emptyPad(6));
    panel().services.pads.verbs->onLoadInstrument(6);
    pick(synth.name);
    EXPECT_FALSE(rig.view->instrumentPicker().isVisible());
    panel().services.pads.verbs->onLoadInstrument(7);
    pick(synth.name);
    EXPECT_EQ(rig.view->instrumentPicker().noticeText, "Could not load that instrument.") << "pad 7 holds its sound";
    rig.view->instrumentPicker().onDismiss();

    panel().services.pads.verbs->onLoadInstrument(4);
    auto& picker = rig.view->instrumentPicker();
    ASSERT_TRUE(picker.isVisible());
    EXPECT_EQ(rig.view->instrumentPickerPad(), 4);
    EXPECT_EQ(picker.getRows().front().text, "Instruments");
    EXPECT_EQ(picker.heading(), "Load Instrument") << "the panel says what it picks";
    EXPECT_EQ(picker.rowIndexOf(PickerRow::entry, effect.name), -1) << "effects are not instruments";
    // The search box has the keys at once.
    auto* search = ComponentSnapshot::findById(picker, "picker.search");
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(rig.waitFor([search] { return search->hasKeyboardFocus(false); }));
    // Opened from the pad's menu, the window may take its focus back to the view after the picker
    // asked for it: the keys that reach the view still type into the search box.
    rig.view->grabKeyboardFocus();
    ASSERT_FALSE(search->hasKeyboardFocus(false));
    EXPECT_TRUE(rig.view->passKeyToOpenDialog(juce::KeyPress('z', {}, 'z')));
    EXPECT_TRUE(search->hasKeyboardFocus(false));
    EXPECT_EQ(picker.getSearchBox().getText(), "z");
    EXPECT_TRUE(rig.waitFor([&] { return picker.rowIndexOf(PickerRow::entry, synth.name) < 0; }))
        << "the list follows the search";
    picker.getSearchBox().setText({});
    ASSERT_TRUE(rig.waitFor([&] { return picker.rowIndexOf(PickerRow::entry, synth.name) >= 0; }));
    ComponentSnapshot::renderAndWrite(*rig.view, "main-view-instrument-picker");

    pick(synth.name);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(rig.view->instrumentPickerPad(), -1);
    EXPECT_EQ(lastStep(), "Set Instrument " + synth.name);
    const auto node = processor().getPadManager().padParameters(4).getTree().getChildWithName(ovra::ids::padInstrument);
    ASSERT_TRUE(node.isValid());
    EXPECT_EQ(static_cast<int>(node.getProperty(ovra::ids::rootNote)), 60);
    EXPECT_EQ(processor().getPadManager().padParameters(4).getTree().getProperty(ovra::ids::triggerMode).toString(), "gate");

    // The pad holds one now: the picker says so and stays open on the same pad.
    panel().services.pads.verbs->onLoadInstrument(4);
    pick(synth.name);
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.noticeText, "Could not load that instrument.");
    EXPECT_EQ(rig.view->instrumentPickerPad(), 4);
    ComponentSnapshot::renderAndWrite(*rig.view, "main-view-instrument-picker-refused");
    EXPECT_TRUE(driver->key(juce::KeyPress(juce::KeyPress::escapeKey)) || !picker.isVisible());
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(rig.view->instrumentPickerPad(), -1);
}

// The pad menu opens the instrument's editor with its latency in the title; clearing the
// instrument closes the window before the plug-in goes.
TEST_F(PluginViews, TheInstrumentsEditorOpensFromThePadMenuAndClosesWithTheInstrument)
{
    ASSERT_NO_FATAL_FAILURE(emptyPad(2));
    ASSERT_TRUE(processor().getInstrumentController().setInstrument(2, synth));
    ASSERT_TRUE(rig.waitFor([&] { return instrumentOn(2) != nullptr && instrumentOn(2)->isLoaded(); }));
    EXPECT_TRUE(panel().services.pads.verbs->queryInstrumentReady(2));
    EXPECT_EQ(panel().services.pads.verbs->queryInstrumentStatus(2), "");
    EXPECT_EQ(panel().services.pads.verbs->queryInstrumentStatus(3), "");
    EXPECT_FALSE(panel().services.pads.verbs->queryInstrumentReady(3));

    auto& windows = rig.view->hostedEditorWindows();
    panel().services.pads.verbs->onOpenInstrument(2);
    ASSERT_TRUE(rig.waitFor([&] { return windows.findWindow(Key::padInstrument(2)) != nullptr; }));
    EXPECT_FALSE(windows.findWindow(Key::padInstrument(2))->genericEditor);
    for (auto* parameter : instrumentOn(2)->getInstanceIfLoaded()->getParameters())
        if (parameter->getName(32) == "Latency")
            parameter->setValueNotifyingHost(1.0f);
    // The plug-in runs at the engine's rate (the machine's 26040 Hz here): 512 samples are 20 ms.
    const auto suffix = windows.latencySuffix(512);
    EXPECT_EQ(suffix, "  (latency " + juce::String(juce::roundToInt(512000.0 / processor().getEngine().getEngineRate())) + " ms)");
    EXPECT_TRUE(rig.waitFor([&] { return windows.findWindow(Key::padInstrument(2))->window->getName() == synth.name + suffix; }))
        << windows.findWindow(Key::padInstrument(2))->window->getName();

    panel().services.pads.verbs->onClearInstrument(2);
    EXPECT_EQ(lastStep(), "Clear Instrument");
    EXPECT_TRUE(rig.waitFor([&] { return windows.openWindowCount() == 0; })) << "the window closes";
}

// Each entry of a mixer strip's effects menu does what it names: the plug-in's, as the built-in
// effect's, opens the rack on its slot, and the plug-in's own window too, which closes with the
// rack. The menu opens from a click on the strip's effects box in the desk.
TEST_F(PluginViews, AStripsEffectsMenuOpensTheRackOnAPlugInsSlotAndItsWindow)
{
    auto& pads = processor().getPadManager();
    ASSERT_TRUE(rig.waitFor([&] { return pads.padParameters(2).sampleIdSnapshot().isNotEmpty(); }));
    auto& effects = processor().getEffectsController();
    ASSERT_GT(effects.addEffect(EffectChainTarget::Pad, 2, ovra::EffectType::delay, 0), 0);
    const auto hosted = effects.addHostedEffect(EffectChainTarget::Pad, 2, effect, 1);
    ASSERT_GT(hosted, 0);
    ASSERT_TRUE(rig.waitFor(
        [&]
        {
            auto* running = dynamic_cast<ovra::HostedEffect*>(processor().getEngine().padEffectChain(2).findEffect(hosted));
            return running != nullptr && running->isLoaded();
        }));

    auto& view = *rig.view;
    view.openView(ovra::ui::ViewId::mixerDesk);
    auto& desk = *view.mixerDesk();
    const ovra::ui::MixerStripRef ref{ovra::ui::MixerStripRef::Pad, 2};
    auto& windows = view.hostedEditorWindows();
    const auto delay = ovra::effectMenuName(static_cast<int>(ovra::EffectType::delay));
    for (const auto& [entry, slot] : {std::pair<juce::String, int>{delay, 0}, {effect.name, 1}})
    {
        SCOPED_TRACE(entry);
        view.openView(ovra::ui::ViewId::mixerDesk);
        ASSERT_TRUE(desk.isVisible());
        const auto listed = std::find(desk.strips().begin(), desk.strips().end(), ref);
        ASSERT_NE(listed, desk.strips().end());
        desk.setScrollIndex(static_cast<int>(listed - desk.strips().begin()) - 1);
        auto* strip = desk.stripShowing(ref);
        ASSERT_NE(strip, nullptr);
        driver->click(view.getLocalPoint(strip, strip->zoneBounds(ovra::ui::mixerstrip::Zone::Fx).getCentre().toInt()));
        EXPECT_EQ(ovra::test::OpenMenu::texts(), juce::StringArray(delay, effect.name, "Open Effects Rack"));
        ASSERT_TRUE(ovra::test::OpenMenu::choose(entry));

        auto* rack = view.effectsRack();
        ASSERT_NE(rack, nullptr);
        EXPECT_TRUE(rack->isVisible());
        EXPECT_FALSE(desk.isVisible());
        EXPECT_EQ(rack->mTargetKind, EffectChainTarget::Pad);
        EXPECT_EQ(rack->mTargetIndex, 2);
        EXPECT_EQ(rack->mSelectedSlot, slot);
        if (slot == 1)
        {
            EXPECT_TRUE(rig.waitFor([&] { return windows.findWindow(Key::chainEffect(EffectChainTarget::Pad, 2, hosted)) != nullptr; }))
                << "the plug-in's window opens";
        }
        else
        {
            EXPECT_EQ(windows.openWindowCount(), 0);
        }
        rack->dismiss();
        EXPECT_EQ(windows.openWindowCount(), 0) << "the rack's windows close with it";
    }
}

// The lookup behind the effect windows clamps the chain index; the engine's release notice
// sweeps the windows whose effect left its chain.
TEST_F(PluginViews, EffectWindowsFindTheirChainAndCloseWhenTheEffectIsRemoved)
{
    auto& effects = processor().getEffectsController();
    const auto group = effects.addHostedEffect(EffectChainTarget::Group, 0, effect, -1);
    const auto pad = effects.addHostedEffect(EffectChainTarget::Pad, -3, effect, -1);
    ASSERT_NE(group, 0);
    ASSERT_NE(pad, 0);
    auto* inGroup = dynamic_cast<ovra::HostedEffect*>(processor().getEngine().groupEffectChain(1).findEffect(group));
    ASSERT_NE(inGroup, nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return inGroup->isLoaded(); }));

    auto& windows = rig.view->hostedEditorWindows();
    windows.openForKey(Key::chainEffect(EffectChainTarget::Group, 0, group), false);
    ASSERT_TRUE(rig.waitFor([&] { return windows.openWindowCount() == 1; })) << "group 0 is group 1";
    EXPECT_EQ(windows.findWindow(Key::chainEffect(EffectChainTarget::Group, 0, group))->window->getName(), effect.name);

    effects.removeEffect(EffectChainTarget::Group, 1, group);
    EXPECT_EQ(lastStep(), "Remove effect");
    rig.view->hostedPluginsReleased();
    EXPECT_EQ(windows.openWindowCount(), 0);

    // Undone, the effect is back (a new instance): its window opens anew on request.
    ASSERT_TRUE(processor().getEditHistory().undo());
    auto* back = dynamic_cast<ovra::HostedEffect*>(processor().getEngine().groupEffectChain(1).findEffect(group));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(rig.waitFor([&] { return back->isLoaded(); }));
    windows.openForKey(Key::chainEffect(EffectChainTarget::Group, 40, group), false);
    EXPECT_EQ(windows.openWindowCount(), 0) << "group 40 is group 32, which does not hold it";
    windows.openForKey(Key::chainEffect(EffectChainTarget::Group, 1, group), false);
    ASSERT_TRUE(rig.waitFor([&] { return windows.openWindowCount() == 1; }));
}

// Repeated opening and closing of editors while the project is edited, replaced and the device
// restarted, audio playing: every editor closes before its plug-in goes (the fixtures end the
// process if not) and the host's render neither allocates nor locks.
TEST_F(PluginViews, EditorsSurviveManyCyclesOfRemovalUndoClearLoadAndDeviceRestart)
{
    auto& effects = processor().getEffectsController();
    auto& windows = rig.view->hostedEditorWindows();
    auto& overlay = rig.view->pluginEditorOverlay();
    const auto id = effects.addHostedEffect(EffectChainTarget::Pad, 0, effect, -1);
    ASSERT_NO_FATAL_FAILURE(emptyPad(1));
    ASSERT_TRUE(processor().getInstrumentController().setInstrument(1, synth));
    const auto effectOnPad0 = [&] { return dynamic_cast<ovra::HostedEffect*>(processor().getEngine().padEffectChain(0).findEffect(id)); };
    ASSERT_TRUE(rig.waitFor([&] { return effectOnPad0() != nullptr && effectOnPad0()->isLoaded(); }));
    ASSERT_TRUE(rig.waitFor([&] { return instrumentOn(1) != nullptr && instrumentOn(1)->isLoaded(); }));
    const auto editorsOpen = [&]
    {
        windows.openForKey(Key::chainEffect(EffectChainTarget::Pad, 0, id), false);
        rig.view->openInstrumentEditor(1);
        overlay.open([this]() -> ovra::IEditableHostedPlugin* { return instrumentOn(1); }, synth.name,
                     [this] { return processor().getEngine().getEngineRate(); });
        return rig.waitFor([&] { return windows.openWindowCount() == 2 && overlay.isOpen(); });
    };
    const auto everythingLoaded = [&]
    {
        return rig.waitFor([&] { return effectOnPad0() != nullptr && effectOnPad0()->isLoaded() &&
                                        instrumentOn(1) != nullptr && instrumentOn(1)->isLoaded(); },
                           30000);
    };
    ovra::test::PlayingProcessor audio(processor(), processor().getTotalNumOutputChannels(), 512);

    // Under the thread checker a cycle takes seconds and two hundred outlast the test's limit on
    // a loaded machine: there each of the four kinds runs fifteen times; the other builds run all.
    constexpr int cycles = ovra::test::threadSanitized ? 60 : 200;
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        SCOPED_TRACE(cycle);
        // Each cycle goes on while the device plays a few blocks.
        const auto blocks = audio.blocks();
        ASSERT_TRUE(editorsOpen());
        switch (cycle % 4)
        {
            case 0: // the effect removed, then undone
                effects.removeEffect(EffectChainTarget::Pad, 0, id);
                EXPECT_TRUE(rig.waitFor(
                    [&] {
                        return windows.findWindow(Key::chainEffect(EffectChainTarget::Pad, 0, id)) == nullptr;
                    }));
                processor().getEditHistory().undo();
                break;
            case 1: // the instrument cleared, then undone
                processor().getInstrumentController().clearInstrument(1);
                EXPECT_TRUE(rig.waitFor(
                    [&]
                    { return windows.findWindow(Key::padInstrument(1)) == nullptr && !overlay.isOpen(); }));
                processor().getEditHistory().undo();
                break;
            case 2: // the device restarts
                audio.stop();
                processor().releaseResources();
                processor().prepareToPlay(48000.0, 512);
                rig.view->hostedPluginsReleased();
                audio.start();
                break;
            default: // the project replaced by itself, as a load does
                processor().detachAllChains();
                processor().rebindAllChains();
                rig.view->hostedPluginsReleased();
                break;
        }
        processor().getEngine().runHousekeeping(ovra::Retirer::nowMs() + 10000);
        ASSERT_TRUE(everythingLoaded());
        ASSERT_TRUE(rig.waitFor([&] { return audio.blocks() >= blocks + 6; })) << "the device plays on";
    }
    overlay.close();
    audio.stop();
    EXPECT_GT(audio.blocks(), 1000);
    // What locks or allocates is the framework's VST3 host in each instance's event lists, and
    // its message-thread check for a parameter value passed to or from a plug-in.
    EXPECT_EQ(audio.lockingCodeOutsideEventLists(), std::vector<juce::String>{});
    EXPECT_EQ(audio.allocatingCodeOutsideEventLists(), std::vector<juce::String>{});
}

// An editor that throws while it is made, and one that ends its process (in the scanner child
// that tries it first): the program plays on, each gets the generic editor, and the project is
// saved byte for byte as before.
TEST_F(PluginViews, EditorsThatThrowOrCrashLeaveTheProgramPlayingAndTheProjectAsItWas)
{
    auto& known = processor().getPluginSettings().knownPlugins();
    const auto throwing = ovra::test::describeSafeFixture(ovra::test::editorThrowFixture());
    const auto crashing = ovra::test::describeSafeFixture(ovra::test::editorCrashFixture());
    known.addType(throwing);
    known.addType(crashing);
    auto& trials = processor().getPluginSettings().creationTrials();
    trials.setTransportFactory([](const std::atomic<bool>* cancel) -> std::unique_ptr<ovra::IPluginScanTransport>
                               { return ovra::test::programTransport(cancel); });
    auto& effects = processor().getEffectsController();
    const auto first = effects.addHostedEffect(EffectChainTarget::Pad, 0, throwing, -1);
    const auto second = effects.addHostedEffect(EffectChainTarget::Master, 0, crashing, -1);
    const auto loaded = [&](ovra::EffectChain& chain, int64_t id)
    {
        auto* hosted = dynamic_cast<ovra::HostedEffect*>(chain.findEffect(id));
        return hosted != nullptr && hosted->isLoaded();
    };
    ASSERT_TRUE(rig.waitFor([&] { return loaded(processor().getEngine().padEffectChain(0), first) &&
                                         loaded(processor().getEngine().masterEffectChain(), second); },
                            30000));
    const auto saved = [&]
    {
        juce::MemoryBlock state;
        processor().getStateInformation(state);
        return state;
    };
    const auto before = saved();
    ovra::test::PlayingProcessor audio(processor(), processor().getTotalNumOutputChannels(), 512);

    auto& windows = rig.view->hostedEditorWindows();
    const auto throwingKey = Key::chainEffect(EffectChainTarget::Pad, 0, first);
    const auto crashingKey = Key::chainEffect(EffectChainTarget::Master, 0, second);
    windows.openForKey(throwingKey, false);
    windows.openForKey(crashingKey, false);
    ASSERT_TRUE(rig.waitFor(
        [&] {
            return windows.findWindow(throwingKey) != nullptr && windows.findWindow(crashingKey) != nullptr;
        }));
    EXPECT_TRUE(windows.findWindow(throwingKey)->genericEditor);
    EXPECT_TRUE(windows.findWindow(crashingKey)->genericEditor);
    // The overlay knows the crashing editor's outcome from its trial.
    auto& overlay = rig.view->pluginEditorOverlay();
    overlay.open([&]() -> ovra::IEditableHostedPlugin*
                 { return dynamic_cast<ovra::HostedEffect*>(processor().getEngine().masterEffectChain().findEffect(second)); },
                 crashing.name, [this] { return processor().getEngine().getEngineRate(); });
    ASSERT_TRUE(rig.waitFor(
        [&]
        {
            return overlay.isOpen() &&
                   dynamic_cast<juce::GenericAudioProcessorEditor*>(overlay.getEditor()) != nullptr;
        }));
    const auto blocksOpen = audio.blocks();
    ASSERT_TRUE(rig.waitFor([&] { return audio.blocks() > blocksOpen + 20; })) << "the program plays on";

    audio.stop();
    EXPECT_GT(audio.blocks(), 20);
    EXPECT_EQ(audio.lockingCodeOutsideEventLists(), std::vector<juce::String>{});
    EXPECT_EQ(audio.allocatingCodeOutsideEventLists(), std::vector<juce::String>{});
    EXPECT_EQ(saved(), before) << "opening editors changes nothing the project saves";
    overlay.close();
    trials.setTransportFactory({});
}
