/*
 * Checks the manager that keeps one editor window per hosted plug-in, using test plug-ins and real
 * VST3 fixtures. A window is asked for by key; the manager turns the key into a plug-in through
 * the fixture's lookup functions and opens nothing when they return null. Windows close by their
 * close button, by the announcement of an instance's end, or by the sweep, which also refreshes
 * instrument titles. Where an editor has to pass a trial first, its window appears only after
 * messages have been pumped.
 */
#include "ui/effects/HostedEditorWindowManager.h"

#include "hosting/CreationTrials.h"
#include "hosting/HostedEffect.h"
#include "hosting/HostedInstrument.h"
#include "hosting/InstanceEndNotice.h"

#include "support/EditorTestPlugin.h"
#include "support/MessagePump.h"
#include "support/PluginFixtures.h"
#include "support/TestSynthInstance.h"

#include <gtest/gtest.h>

#include <map>

using ovra::ui::HostedEditorWindowManager;
using Key = HostedEditorWindowManager::Key;
using ovra::EffectChainTarget;

namespace
{
// A hosted effect of a real fixture plug-in (or of a test instance), created here at once.
std::unique_ptr<ovra::HostedEffect> loadedEffect(std::unique_ptr<juce::AudioPluginInstance> instance,
                                                 ovra::hosted::InstanceEndNotice& ends, int64_t id)
{
    auto effect = std::make_unique<ovra::HostedEffect>();
    ovra::DocumentContext context;
    // The context with the notice goes in before the instance, so that the effect can announce
    // that instance's end. The context holds a pointer, so the notice must outlive the effect.
    context.instanceEnds = &ends;
    effect->setDocumentContext(context);
    effect->setInstanceId(id);
    effect->prepare(48000.0, 512);
    effect->onInstanceCreated(std::move(instance), {});
    return effect;
}

std::unique_ptr<juce::AudioPluginInstance> fixtureInstance(const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::String error;
    // Creates the plug-in synchronously. A failure is recorded below and null is still returned,
    // since EXPECT does not end the test.
    auto instance = format.createInstanceFromDescription(ovra::test::describeSafeFixture(bundle), 48000.0, 512, error);
    EXPECT_NE(instance, nullptr) << error;
    return instance;
}

// A test synth given audio inputs to act as an effect. It has no editor of its own, so its window
// shows the generic one.
std::unique_ptr<juce::AudioPluginInstance> testEffectInstance()
{
    ovra::test::TestSynthInstance::Options options;
    options.audioInputs = true;
    return std::make_unique<ovra::test::TestSynthInstance>(options);
}

// A manager over effects the test keeps by (target, index, id) and instruments by pad.
struct Windows : testing::Test
{
    Windows()
    {
        // Null for an unknown pad is an ordinary answer: nothing opens, and the sweep closes a
        // window whose plug-in is no longer found.
        manager.resolveInstrument = [this](int pad) -> ovra::IEditableHostedPlugin*
        {
            const auto found = instruments.find(pad);
            return found != instruments.end() ? found->second : nullptr;
        };
        manager.getSampleRate = [this] { return rate; };
        manager.setInstanceEnds(&ends);
    }
    ~Windows() override { manager.setInstanceEnds(nullptr); }

    // All three parts of the key must match, so an id that is gone finds nothing even if another
    // effect sits at the same index. The target is stored as its integer: Pad is 0 and Master is 2
    // in the keys the tests write.
    ovra::HostedEffect* effectAt(EffectChainTarget target, int index, int64_t id)
    {
        const auto found = effects.find({static_cast<int>(target), index, id});
        return found != effects.end() ? found->second.get() : nullptr;
    }

    // Declared first and so destroyed last: effects can announce their end to it while they go.
    ovra::hosted::InstanceEndNotice ends;
    std::map<std::tuple<int, int, int64_t>, std::unique_ptr<ovra::HostedEffect>> effects;
    // Not owned: the tests hold these plug-ins as locals, which are destroyed before the fixture.
    std::map<int, ovra::IEditableHostedPlugin*> instruments;
    double rate = 48000.0;
    // Declared last, so it is destroyed before the effects its windows show.
    HostedEditorWindowManager manager{[this](EffectChainTarget t, int i, int64_t id) { return effectAt(t, i, id); }};
};
} // namespace

TEST(HostedEditorKeys, AnInstrumentIsItsPadAndAnEffectItsChainAndId)
{
    EXPECT_TRUE(Key::padInstrument(5).namesSameWindow(Key::padInstrument(5)));
    EXPECT_FALSE(Key::padInstrument(5).namesSameWindow(Key::padInstrument(6)));
    EXPECT_TRUE(Key::chainEffect(EffectChainTarget::Group, 3, 9).namesSameWindow(Key::chainEffect(EffectChainTarget::Group, 3, 9)));
    EXPECT_FALSE(Key::chainEffect(EffectChainTarget::Group, 3, 9).namesSameWindow(Key::chainEffect(EffectChainTarget::Group, 3, 10)));
    EXPECT_FALSE(Key::chainEffect(EffectChainTarget::Pad, 3, 9).namesSameWindow(Key::chainEffect(EffectChainTarget::Group, 3, 9)));
    auto effect = Key::chainEffect(EffectChainTarget::Pad, 5, 0);
    // The pad is set by hand to equal the instrument's, so a match on the pad number alone would
    // show up here.
    effect.pad = 5;
    EXPECT_FALSE(effect.namesSameWindow(Key::padInstrument(5))) << "effects never match instruments";
}

TEST_F(Windows, TheLatencySuffixInMillisecondsOrSamples)
{
    EXPECT_EQ(manager.latencySuffix(0), "");
    // Rounded to whole milliseconds: 256 / 48000 is 5.33 ms and 512 gives 10.67 ms, shown as 11,
    // while 12 is 0.25 ms, rounds to 0 and is shown in samples.
    EXPECT_EQ(manager.latencySuffix(256), "  (latency 5 ms)");
    EXPECT_EQ(manager.latencySuffix(12), "  (latency 12 smp)");
    EXPECT_EQ(manager.latencySuffix(512), "  (latency 11 ms)");
    rate = 0.0;
    EXPECT_EQ(manager.latencySuffix(64), "  (latency 64 smp)");
    manager.getSampleRate = nullptr;
    // With no rate function 44100 applies, so 441 samples are exactly 10 ms; the rate of 0 above
    // falls back to samples.
    EXPECT_EQ(manager.latencySuffix(441), "  (latency 10 ms)");
}

TEST_F(Windows, OneWindowPerPlugInAndTheTimerRunsWhileOneIsOpen)
{
    ovra::test::EditableTestPlugin synth({}, &ends);
    instruments[5] = &synth;
    effects[{0, 2, 40}] = loadedEffect(testEffectInstance(), ends, 40);
    effects[{0, 2, 41}] = loadedEffect(testEffectInstance(), ends, 41);

    EXPECT_FALSE(manager.isTimerRunning());
    manager.openForKey(Key::padInstrument(5), true);
    manager.openForKey(Key::padInstrument(5), true);
    EXPECT_EQ(manager.openWindowCount(), 1);
    EXPECT_TRUE(manager.isTimerRunning());
    manager.openForKey(Key::chainEffect(EffectChainTarget::Pad, 2, 40), false);
    manager.openForKey(Key::chainEffect(EffectChainTarget::Pad, 2, 41), false);
    // Asked for a second time, this window is reused, so the count is one instrument plus two
    // effects.
    manager.openForKey(Key::chainEffect(EffectChainTarget::Pad, 2, 40), false);
    EXPECT_EQ(manager.openWindowCount(), 3);
    const auto* window = manager.findWindow(Key::padInstrument(5));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->window->getName(), "Editor Test");
    EXPECT_EQ(window->window->getContentComponent()->getWidth(), 300);
    EXPECT_EQ(window->window->getContentComponent()->getHeight(), 200);
    EXPECT_TRUE(window->window->isVisible());
    EXPECT_TRUE(manager.findWindow(Key::chainEffect(EffectChainTarget::Pad, 2, 41))->genericEditor)
        << "a plug-in without an editor of its own gets the parameters";

    // Nothing opens for a plug-in that is not there or has no ready instance.
    manager.openForKey(Key::padInstrument(9), true);
    manager.openForKey(Key::chainEffect(EffectChainTarget::Master, 0, 99), false);
    EXPECT_EQ(manager.openWindowCount(), 3);

    // The close button's request closes that window; the last one stops the timer.
    manager.findWindow(Key::padInstrument(5))->window->closeButtonPressed();
    EXPECT_EQ(manager.findWindow(Key::padInstrument(5)), nullptr);
    // Destroying the effects announces each instance's end through the shared notice, which closes
    // their windows without a sweep.
    effects.clear();
    EXPECT_EQ(manager.openWindowCount(), 0) << "each effect announced its instance's end";
    EXPECT_FALSE(manager.isTimerRunning());
}

// An instance's end closes its window at once, before the instance goes; the sweep also closes a
// window whose plug-in is gone or now holds another instance, even at the same address.
TEST_F(Windows, AWindowNeverOutlivesItsInstance)
{
    ovra::test::EditableTestPlugin synth({}, &ends);
    instruments[1] = &synth;
    manager.openForKey(Key::padInstrument(1), true);
    ASSERT_EQ(manager.openWindowCount(), 1);
    synth.replaceInstance();
    EXPECT_EQ(manager.openWindowCount(), 0) << "closed by the announcement, before the old instance went";

    // Without announcements the sweep compares the instance's serial, not its address.
    ovra::test::EditableTestPlugin quiet({}, nullptr);
    instruments[2] = &quiet;
    manager.openForKey(Key::padInstrument(2), true);
    ASSERT_EQ(manager.openWindowCount(), 1);
    // Swaps the instance without an announcement, so the window stays until the sweep.
    quiet.replaceInstanceQuietly();
    manager.sweepWindows();
    EXPECT_EQ(manager.openWindowCount(), 0);

    manager.openForKey(Key::padInstrument(2), true);
    // The plug-in itself lives on; only the lookup now returns null.
    instruments.erase(2);
    manager.sweepWindows();
    EXPECT_EQ(manager.openWindowCount(), 0) << "a plug-in no longer found";
}

// Shows the instrument's latency in its title as it changes; effect windows keep theirs.
TEST_F(Windows, AnInstrumentWindowsTitleFollowsItsLatency)
{
    ovra::test::EditableTestPlugin synth({}, &ends);
    instruments[3] = &synth;
    manager.openForKey(Key::padInstrument(3), true);
    effects[{2, 0, 7}] = loadedEffect(testEffectInstance(), ends, 7);
    manager.openForKey(Key::chainEffect(EffectChainTarget::Master, 0, 7), false);
    const auto title = [this](const Key& key) { return manager.findWindow(key)->window->getName(); };
    EXPECT_EQ(title(Key::padInstrument(3)), "Editor Test");
    synth.latency = 512;
    // Called directly so the test need not wait for the timer; 512 / 48000 is 10.67 ms, so the
    // title says 11.
    manager.timerCallback();
    EXPECT_EQ(title(Key::padInstrument(3)), "Editor Test  (latency 11 ms)");
    synth.latency = 0;
    manager.sweepWindows();
    EXPECT_EQ(title(Key::padInstrument(3)), "Editor Test");
    EXPECT_EQ(title(Key::chainEffect(EffectChainTarget::Master, 0, 7)), "Test Synth");
}

// The fixture's editor: 300 x 200, larger when its size parameter grows, its latency in the title
// of an instrument window, and its window closed before the plug-in goes (the fixture ends the
// process when it is destroyed under an open editor).
TEST_F(Windows, ARealPlugInsEditorOpensFollowsItsSizeAndClosesBeforeThePlugInGoes)
{
    auto instrument = std::make_unique<ovra::HostedInstrument>();
    ovra::hosted::HostContext context;
    context.instanceEnds = &ends;
    instrument->setHostContext(context);
    // The arguments come in the opposite order to the effect's prepare: block size first, then
    // sample rate.
    instrument->prepare(512, 48000.0);
    auto instance = fixtureInstance(ovra::test::editorSynthFixture());
    ASSERT_NE(instance, nullptr);
    instrument->onInstanceCreated(std::move(instance), {});
    ASSERT_TRUE(instrument->isLoaded());
    instruments[0] = instrument.get();

    manager.openForKey(Key::padInstrument(0), true);
    ASSERT_EQ(manager.openWindowCount(), 1);
    auto* content = manager.findWindow(Key::padInstrument(0))->window->getContentComponent();
    EXPECT_FALSE(manager.findWindow(Key::padInstrument(0))->genericEditor);
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return content->getWidth() == 300 && content->getHeight() == 200; }, 30.0));

    auto* plugin = instrument->getInstanceIfLoaded();
    // Found by name, so the test does not depend on the order of the parameters. Their largest
    // values give 512 samples of latency and a 600 x 400 editor.
    for (auto* parameter : plugin->getParameters())
        if (parameter->getName(32) == "Latency")
            parameter->setValueNotifyingHost(1.0f);
        else if (parameter->getName(32) == "Size")
            parameter->setValueNotifyingHost(1.0f);
    EXPECT_TRUE(ovra::test::pumpMessagesUntil(
        [&]
        {
            // Sweeping in each turn refreshes the title without relying on the timer.
            manager.sweepWindows();
            return instrument->getLatencySamples() == 512 &&
                   manager.findWindow(Key::padInstrument(0))->window->getName().endsWith("  (latency 11 ms)");
        },
        30.0));
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return content->getWidth() == 600 && content->getHeight() == 400; }, 30.0))
        << "the editor resized itself and the window followed";

    // Taken out of the map first, so that a lookup during the destruction cannot return the dying
    // plug-in.
    instruments.erase(0);
    instrument.reset(); // announces the end: the window closes first, or the fixture aborts
    EXPECT_EQ(manager.openWindowCount(), 0);
}

// An editor that throws gets the generic editor; one that crashes is only ever made in a scanner
// child, whose death gives the generic editor here. The program lives on.
TEST_F(Windows, EditorsThatThrowOrCrashGiveTheGenericEditor)
{
    effects[{0, 0, 1}] = loadedEffect(fixtureInstance(ovra::test::editorThrowFixture()), ends, 1);
    // No trials are set yet, so the window exists as soon as the call returns.
    manager.openForKey(Key::chainEffect(EffectChainTarget::Pad, 0, 1), false);
    ASSERT_EQ(manager.openWindowCount(), 1);
    EXPECT_TRUE(manager.findWindow(Key::chainEffect(EffectChainTarget::Pad, 0, 1))->genericEditor);

    ovra::hosted::CreationTrials trials;
    trials.setTransportFactory([](const std::atomic<bool>* cancel) -> std::unique_ptr<ovra::IPluginScanTransport>
                               { return ovra::test::programTransport(cancel); });
    // The manager now points to a local that dies before it does, which is why the pointer is
    // cleared at the end of the test.
    manager.editorTrials = &trials;
    effects[{0, 0, 2}] = loadedEffect(fixtureInstance(ovra::test::editorCrashFixture()), ends, 2);
    const auto crashing = Key::chainEffect(EffectChainTarget::Pad, 0, 2);
    manager.openForKey(crashing, false);
    // The call returns with the trial still pending; the window comes later, while messages are
    // pumped.
    EXPECT_TRUE(manager.isTrialPending(crashing));
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return manager.findWindow(crashing) != nullptr; }, 40.0));
    EXPECT_TRUE(manager.findWindow(crashing)->genericEditor);
    EXPECT_EQ(trials.childTrialCount(), 1);

    // A plug-in whose editor passed its trial opens its own editor; the next time without a trial.
    effects[{0, 0, 3}] = loadedEffect(fixtureInstance(ovra::test::editorEffectFixture()), ends, 3);
    const auto fine = Key::chainEffect(EffectChainTarget::Pad, 0, 3);
    manager.openForKey(fine, false);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return manager.findWindow(fine) != nullptr; }, 40.0));
    EXPECT_FALSE(manager.findWindow(fine)->genericEditor);
    manager.findWindow(fine)->window->closeButtonPressed();
    manager.openForKey(fine, false);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return manager.findWindow(fine) != nullptr; }, 30.0));
    // One trial for the crashing plug-in and one for the working one. The second opening added
    // none, as the passed trial is remembered.
    EXPECT_EQ(trials.childTrialCount(), 2);
    manager.editorTrials = nullptr;
    effects.clear();
}
