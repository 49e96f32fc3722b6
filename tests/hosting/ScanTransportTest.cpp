// The parent's end of the scan protocol, against real scanner children (the built program)
// examining the fixture plug-ins.
#include "ScanChildren.h"
#include "hosting/CreationTrials.h"
#include "hosting/ScanProtocol.h"
#include "hosting/SubprocessScanTransport.h"
#include "platform/MessageThreadHandoff.h"
#include "platform/Utf8Text.h"
#include "platform/WritableText.h"
#include "support/MessageOrder.h"
#include "support/MessagePump.h"
#include "support/OddTexts.h"
#include "support/PluginFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <pthread.h>
#include <thread>

namespace
{
using ovra::ScanStatus;
namespace protocol = ovra::scanprotocol;

bool processGone(juce::int64 pid)
{
    return ::kill((pid_t)pid, 0) != 0 && errno == ESRCH;
}

TEST(ScanProtocol, MessagesHaveTheirExactSizes)
{
    const auto request = protocol::makeScanRequest("VST3", "/abcdefghijklmnopqrs");
    ASSERT_EQ(request.getSize(), 26u);
    EXPECT_EQ(std::string(static_cast<const char*>(request.getData()), 26),
              std::string("VST3\0/abcdefghijklmnopqrs\0", 26));

    const auto pid = protocol::makeProcessIdMessage(4242);
    EXPECT_EQ(pid.getSize(), 19u);
    EXPECT_EQ(protocol::readProcessIdMessage(pid), std::optional<juce::int64>(4242));

    // 19 bytes without the tag are a reply, not a process id.
    const juce::MemoryBlock nineteen("<LIST></LIST>      ", 19);
    EXPECT_FALSE(protocol::readProcessIdMessage(nineteen).has_value());
}

TEST(ScanProtocol, TrialRequestsCarryTheirSettingsAndRefuseDamagedOnes)
{
    protocol::TrialSettings settings;
    settings.sampleRate = 48000.0;
    settings.blockSize = 256;
    settings.instrument = true;
    settings.description.name = "Synth";
    settings.description.pluginFormatName = "VST3";
    settings.description.fileOrIdentifier = "/x/Synth.vst3";
    settings.state = juce::MemoryBlock("abc", 3);
    const auto request =
        protocol::parseRequest(protocol::makeTrialRequest("VST3", "/x/Synth.vst3", settings));
    EXPECT_TRUE(request.isTrial);
    ASSERT_TRUE(request.trial.has_value());
    EXPECT_EQ(request.trial->sampleRate, 48000.0);
    EXPECT_EQ(request.trial->blockSize, 256);
    EXPECT_TRUE(request.trial->instrument);
    EXPECT_EQ(request.trial->description.name, "Synth");
    EXPECT_EQ(request.trial->state, settings.state);
    EXPECT_FALSE(request.trial->editor);
    settings.editor = true;
    const auto editorTrial =
        protocol::parseRequest(protocol::makeTrialRequest("VST3", "/x/Synth.vst3", settings));
    ASSERT_TRUE(editorTrial.trial.has_value());
    EXPECT_TRUE(editorTrial.trial->editor) << "an editor trial opens the editor too";

    // A state text announcing two billion bytes is refused before anything is allocated.
    std::string damaged;
    for (const char* field :
         {"VST3", "/x", "trial", "48000", "256", "effect", "<PLUGIN name=\"x\"/>", "2000000000."})
    {
        damaged += field;
        damaged.push_back('\0');
    }
    const auto refused = protocol::parseRequest(juce::MemoryBlock(damaged.data(), damaged.size()));
    EXPECT_TRUE(refused.isTrial);
    EXPECT_FALSE(refused.trial.has_value());
}

TEST(ScanProtocol, RepliesThatAreNotXmlGiveNothing)
{
    juce::OwnedArray<juce::PluginDescription> found;
    protocol::readScanReply(juce::MemoryBlock("garbage", 7), found);
    const char notUtf8[] = {'<', 'L', static_cast<char>(0xff), '>'};
    protocol::readScanReply(juce::MemoryBlock(notUtf8, sizeof(notUtf8)), found);
    // An instruction before text inside an element, which the framework's parser never finishes.
    const juce::String endless = "<LIST><?x?>b</LIST>";
    protocol::readScanReply(juce::MemoryBlock(endless.toRawUTF8(), endless.getNumBytesAsUTF8()), found);
    // An overlong UTF-8 form after a declaration: the framework measures and copies such text
    // differently, and looking past the declaration wrote beyond the end of a string.
    const std::string overlong = "<?xml version=\"1.0\"?>\r\n<LIST><PLUGIN format=\"\xe0\x91\x9e\" name=\"x\"/></LIST>";
    protocol::readScanReply(juce::MemoryBlock(overlong.data(), overlong.size()), found);
    EXPECT_TRUE(found.isEmpty());
    EXPECT_FALSE(protocol::readTrialReply(juce::MemoryBlock("<LIST/>", 7)).ok);
}

// A scan reply of a bundle whose plug-ins' names hold any odd text (a VST3 class name is UTF-16
// and may hold half of a surrogate pair): every plug-in of the reply comes back, the odd names as
// they could be written. The reply was written with "&#56575;", which the reader refuses: every
// plug-in of the bundle was lost.
TEST(ScanProtocol, ARepliesPlugInsOfEveryOddNameComeBack)
{
    for (const auto& odd : ovra::test::oddTexts())
    {
        SCOPED_TRACE(odd.what);
        juce::OwnedArray<juce::PluginDescription> scanned;
        for (int i = 0; i < 3; ++i)
        {
            auto* description = scanned.add(new juce::PluginDescription());
            description->name = i == 1 ? odd.given : "Plain " + juce::String(i);
            description->manufacturerName = odd.given;
            description->pluginFormatName = "VST3";
            description->fileOrIdentifier = "/usr/lib/vst3/Shell.vst3";
            description->uniqueId = i + 1;
        }
        const auto reply = protocol::makeScanReply(scanned);
        ASSERT_TRUE(ovra::platform::checkedText(reply).has_value());
        juce::OwnedArray<juce::PluginDescription> found;
        protocol::readScanReply(juce::MemoryBlock(reply.toRawUTF8(), reply.getNumBytesAsUTF8()), found);
        ASSERT_EQ(found.size(), 3);
        EXPECT_EQ(found[1]->name, ovra::platform::writableText(odd.given));
        EXPECT_EQ(found[2]->manufacturerName, ovra::platform::writableText(odd.given));
    }
}

TEST(SubprocessScanTransport, ScansAPluginInARealChild)
{
    auto transport = ovra::test::programTransport();
    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_EQ(transport->scanOne("VST3", ovra::test::gainFixture().getFullPathName(), 30000, found),
              ScanStatus::noHelper);

    ASSERT_TRUE(transport->launch());
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return transport->childProcessId() > 0; }, 20.0));
    EXPECT_EQ(transport->scanOne("VST3", ovra::test::gainFixture().getFullPathName(), 30000, found),
              ScanStatus::ok);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->name, "OvraTestGain");
    EXPECT_EQ(found[0]->manufacturerName, "Ovra Test");
    EXPECT_FALSE(found[0]->isInstrument);

    found.clear();
    EXPECT_EQ(transport->scanOne("Foo", "x", 30000, found), ScanStatus::ok);
    EXPECT_TRUE(found.isEmpty());
}

TEST(SubprocessScanTransport, ACrashingPluginEndsTheWaitAtOnce)
{
    auto transport = ovra::test::programTransport();
    ASSERT_TRUE(transport->launch());
    juce::OwnedArray<juce::PluginDescription> found;
    // The child's end, not the 30 s time-out, ends the wait.
    EXPECT_EQ(transport->scanOne("VST3", ovra::test::crashFixture().getFullPathName(), 30000, found),
              ScanStatus::helperDied);
    // The child is gone: the next request is never sent.
    EXPECT_EQ(transport->scanOne("VST3", ovra::test::gainFixture().getFullPathName(), 30000, found),
              ScanStatus::noHelper);
}

// The plug-in would hold the child for 45 s: gone and reaped the moment the transport closes,
// it was killed.
TEST(SubprocessScanTransport, AStuckChildTimesOutAndIsKilledAndReapedOnClose)
{
    auto transport = ovra::test::programTransport();
    ASSERT_TRUE(transport->launch());
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return transport->childProcessId() > 0; }, 60.0));
    const auto pid = transport->childProcessId();
    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_EQ(transport->scanOne("VST3", ovra::test::slowFixture().getFullPathName(), 2000, found),
              ScanStatus::timedOut);

    transport.reset();
    EXPECT_TRUE(processGone(pid));
}

// A transport closed on a worker ends and reaps its child there at once, even while the
// message thread is blocked: nothing of the connection waits for the message thread, and
// nothing it leaves behind troubles it when it runs again.
TEST(SubprocessScanTransport, ClosingOnAWorkerAfterTheChildDiedEndsItThereAndNeverWaitsForTheMessageThread)
{
    auto transport = ovra::test::programTransport();
    std::atomic<bool> reportWindowOver{false};
    std::atomic<bool> messageThreadBlocked{false};
    std::atomic<bool> closed{false};
    std::atomic<bool> launched{false};
    juce::int64 pid = 0;
    bool goneAfterClose = false;
    std::thread worker(
        [&]
        {
            launched.store(transport->launch());
            const auto until = juce::Time::getMillisecondCounter() + 60000;
            while (launched.load() && transport->childProcessId() <= 0 &&
                   juce::Time::getMillisecondCounter() < until)
                juce::Thread::sleep(10);
            pid = transport->childProcessId();
            if (pid > 0)
            {
                ::kill((pid_t)pid, SIGKILL); // as a crash would
                // The framework's ping notices within a second and reports it on the message
                // thread, which runs meanwhile. What is checked holds whether that report came
                // in this window or comes later: the window only lets the usual order happen.
                juce::Thread::sleep(1500);
            }
            reportWindowOver.store(true);
            while (!messageThreadBlocked.load())
                juce::Thread::sleep(1);
            transport->close();
            goneAfterClose = pid > 0 && processGone(pid);
            closed.store(true);
        });
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return reportWindowOver.load(); }, 60.0));
    // The message thread delivers nothing until the worker's close has returned.
    messageThreadBlocked.store(true);
    const auto until = juce::Time::getMillisecondCounter() + 60000;
    while (!closed.load() && juce::Time::getMillisecondCounter() < until)
        juce::Thread::sleep(1);
    EXPECT_TRUE(closed.load()) << "closing waited for the message thread";
    if (!closed.load())
        ovra::test::pumpMessagesUntil([&] { return closed.load(); }, 60.0); // let it finish, to end the test
    worker.join();
    // What was handed over goes here.
    ASSERT_TRUE(ovra::test::deliverEverythingPostedSoFar());

    EXPECT_TRUE(launched.load());
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(goneAfterClose);
    EXPECT_EQ(ovra::platform::MessageThreadHandoff::consecutiveTimeOuts(), 0)
        << "nothing waited out the message thread";
    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_EQ(transport->scanOne("VST3", ovra::test::gainFixture().getFullPathName(), 1000, found),
              ScanStatus::noHelper);
}

// The plug-in takes 45 s to answer: a time-out of zero still waits one step for it, and then
// gives up.
TEST(SubprocessScanTransport, ATimeOutOfZeroWaitsOneStep)
{
    auto transport = ovra::test::programTransport();
    ASSERT_TRUE(transport->launch());
    juce::OwnedArray<juce::PluginDescription> found;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ(transport->scanOne("VST3", ovra::test::slowFixture().getFullPathName(), 0, found),
              ScanStatus::timedOut);
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - started, 90.0);
}

// The flag is raised while the child is inside the 45 s plug-in, with 30 s of time-out left:
// the flag alone ends the wait.
TEST(SubprocessScanTransport, TheCancelFlagEndsAWait)
{
    std::atomic<bool> cancel{false};
    auto transport = ovra::test::programTransport(&cancel);
    ASSERT_TRUE(transport->launch());
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return transport->childProcessId() > 0; }, 60.0));
    const auto pid = transport->childProcessId();
    std::atomic<bool> childInsidePlugin{false};
    std::thread canceller(
        [&]
        {
            const auto until = juce::Time::getMillisecondCounter() + 60000;
            while (!ovra::test::processHasMapped(pid, "OvraTestSlowLoad") &&
                   juce::Time::getMillisecondCounter() < until)
                juce::Thread::sleep(5);
            childInsidePlugin = ovra::test::processHasMapped(pid, "OvraTestSlowLoad");
            cancel.store(true);
        });
    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_EQ(transport->scanOne("VST3", ovra::test::slowFixture().getFullPathName(), 30000, found),
              ScanStatus::cancelled);
    canceller.join();
    EXPECT_TRUE(childInsidePlugin.load()) << "the child never loaded the plug-in";
}

// On a busy machine a child may take many seconds before it first reads or sends anything: its
// trial still waits for its answer (here a child that starts ten seconds late, past the
// framework's own eight) instead of reporting a good plug-in's child as not responding.
TEST(SubprocessScanTransport, AChildSlowToStartIsWaitedForAndItsTrialAnswered)
{
    ovra::test::TempFolder folder;
    const auto slowStart = folder.file("slow-start.sh");
    ASSERT_TRUE(slowStart.replaceWithText("#!/bin/sh\nsleep 10\nexec '" + juce::String(OVRA_PROGRAM) + "' \"$@\"\n", false, false, "\n"));
    ASSERT_TRUE(slowStart.setExecutePermission(true));
    ovra::SubprocessScanTransport transport(nullptr, slowStart);
    ASSERT_TRUE(transport.launch());

    protocol::TrialSettings settings;
    settings.sampleRate = 48000.0;
    settings.blockSize = 64;
    settings.description = ovra::test::describeSafeFixture(ovra::test::gainFixture());
    ASSERT_TRUE(settings.description.fileOrIdentifier.isNotEmpty());
    protocol::TrialReply reply;
    EXPECT_EQ(transport.trialOne("VST3", settings.description.fileOrIdentifier, settings, 30000, reply),
              ScanStatus::ok);
    EXPECT_TRUE(reply.ok) << reply.error;
}

TEST(SubprocessScanTransport, TrialsTellAGoodPluginFromACrashingThrowingOrHangingOne)
{
    const auto faulty = ovra::test::describeSafeFixture(ovra::test::faultyFixture());
    ASSERT_TRUE(faulty.fileOrIdentifier.isNotEmpty());
    struct Case
    {
        const char* state;
        ScanStatus status;
        bool ok;
    };
    const Case cases[] = {
        {"none", ScanStatus::ok, true},
        {"crash", ScanStatus::helperDied, false},
        {"throw", ScanStatus::ok, false},
        {"hang", ScanStatus::timedOut, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        auto transport = ovra::test::programTransport();
        ASSERT_TRUE(transport->launch());
        protocol::TrialSettings settings;
        settings.sampleRate = 48000.0;
        settings.blockSize = 64;
        settings.description = faulty;
        settings.state = ovra::test::faultyFixtureState(c.state);
        ASSERT_GT(settings.state.getSize(), 0u);
        protocol::TrialReply reply;
        EXPECT_EQ(transport->trialOne("VST3", faulty.fileOrIdentifier, settings, 3000, reply), c.status);
        EXPECT_EQ(reply.ok, c.ok);
    }
}
// A child forked from this process runs this process's code between the fork and its exec: the
// framework's start allocates there, and a child forked while another thread held a lock of
// the allocator (a sanitizer's, under load) waited for it for ever, its plug-in refused as not
// responding. The child is started without a fork of this process (the fork handlers, which
// run at every fork, never ran), and comes up and answers.
std::atomic<int> forksOfThisProcess{0};

TEST(SubprocessScanTransport, AChildIsStartedWithoutForkingThisProcessAndAnswers)
{
    ASSERT_EQ(::pthread_atfork([] { forksOfThisProcess.fetch_add(1); }, nullptr, nullptr), 0);
    auto transport = ovra::test::programTransport();
    ASSERT_TRUE(transport->launch());
    EXPECT_GT(transport->childProcessId(), 0) << "the child's id is known from its start";
    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_EQ(transport->scanOne("VST3", ovra::test::gainFixture().getFullPathName(), 60000, found),
              ScanStatus::ok);
    EXPECT_EQ(found.size(), 1);
    EXPECT_EQ(forksOfThisProcess.load(), 0);
}

// The trials end while a trial's child is still starting (here it never comes up): the trial
// stops at once instead of waiting for the child to open its pipe, the child is killed and
// reaped, and no trial thread has to be stopped by force.
TEST(CreationTrialsTeardown, EndingTheTrialsWhileAChildIsStartingEndsTheChildAndItsThread)
{
    ovra::test::TempFolder folder;
    const auto pidFile = folder.file("child.pid");
    const auto neverUp = folder.file("never-up.sh");
    ASSERT_TRUE(neverUp.replaceWithText("#!/bin/sh\necho $$ > '" + pidFile.getFullPathName() +
                                            "'\nexec sleep 120\n",
                                        false, false, "\n"));
    ASSERT_TRUE(neverUp.setExecutePermission(true));
    auto trials = std::make_unique<ovra::hosted::CreationTrials>();
    trials->setTransportFactory(
        [neverUp](const std::atomic<bool>* cancel) -> std::unique_ptr<ovra::IPluginScanTransport>
        { return std::make_unique<ovra::SubprocessScanTransport>(cancel, neverUp); });
    std::atomic<int> outcomes{0};
    trials->runBeforeCreation(ovra::test::describeSafeFixture(ovra::test::gainFixture()), false, {}, 48000.0,
                              64, std::make_shared<std::atomic<bool>>(true),
                              [&outcomes](bool, const juce::String&) { outcomes.fetch_add(1); });
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&] { return pidFile.loadFileAsString().trim().getLargeIntValue() > 0; }, 60.0));
    const auto pid = pidFile.loadFileAsString().trim().getLargeIntValue();
    ASSERT_FALSE(processGone(pid));

    trials.reset(); // a thread stopped by force fails an assertion
    EXPECT_TRUE(processGone(pid)) << "the starting child was left running";
    ASSERT_TRUE(ovra::test::deliverEverythingPostedSoFar());
    EXPECT_EQ(outcomes.load(), 0) << "an ended trial delivers no outcome";
}
} // namespace
