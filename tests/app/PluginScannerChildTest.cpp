// The scanner child as the scan coordinator meets it: the built program launched as a child
// process with the worker id.
#include "app/PluginScannerSubprocess.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <cerrno>
#include <sys/wait.h>

namespace
{
class TestCoordinator : public juce::ChildProcessCoordinator
{
public:
    ~TestCoordinator() override { killWorkerProcess(); }

    void handleMessageFromWorker(const juce::MemoryBlock& message) override
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mMessages.push_back(message);
        mChanged.notify_all();
    }

    void handleConnectionLost() override
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mLost = true;
        mChanged.notify_all();
    }

    // The next message, or nothing within `seconds`.
    std::optional<juce::MemoryBlock> next(int seconds = 60)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (!mChanged.wait_for(lock, std::chrono::seconds(seconds), [this] { return !mMessages.empty() || mLost; })
            || mMessages.empty())
            return std::nullopt;
        auto message = mMessages.front();
        mMessages.pop_front();
        return message;
    }

    bool waitForLoss(int seconds)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(seconds), [this] { return mLost; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<juce::MemoryBlock> mMessages;
    bool mLost = false;
};

juce::MemoryBlock request(const std::string& format, const std::string& file)
{
    std::string bytes = format;
    bytes.push_back('\0');
    bytes += file;
    bytes.push_back('\0');
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

// Reaps the child (a child of this process, or one it is about to adopt) and returns its exit
// status, or -1 when it did not end within `seconds`.
int exitStatusOf(pid_t pid, double seconds)
{
    const auto until = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < until)
    {
        int status = 0;
        const auto done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 && errno != ECHILD)
            return -2; // ECHILD: not adopted yet
        juce::Thread::sleep(5);
    }
    return -1;
}

struct LaunchedChild
{
    TestCoordinator coordinator;
    pid_t pid = 0;

    bool launch()
    {
        if (!coordinator.launchWorkerProcess(juce::File(OVRA_PROGRAM), ovra::pluginScanWorkerId, 60000))
            return false;
        auto first = coordinator.next();
        if (!first || first->getSize() != 19 || std::memcmp(first->getData(), "__ovra_pid_", 11) != 0)
            return false;
        juce::int64 id = 0;
        std::memcpy(&id, static_cast<const char*>(first->getData()) + 11, sizeof(id));
        pid = (pid_t) juce::ByteOrder::swapIfBigEndian((juce::uint64) id);
        return pid > 0;
    }
};

TEST(PluginScannerChild, AnswersUnknownFormatsWithAnEmptyListAndEmptyMessagesNotAtAll)
{
    LaunchedChild child;
    ASSERT_TRUE(child.launch());

    ASSERT_TRUE(child.coordinator.sendMessageToWorker(juce::MemoryBlock()));
    ASSERT_TRUE(child.coordinator.sendMessageToWorker(request("Foo", "x")));
    auto reply = child.coordinator.next();
    ASSERT_TRUE(reply.has_value());
    const auto xml = juce::parseXML(reply->toString());
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("LIST"));
    EXPECT_EQ(xml->getNumChildElements(), 0);

    ASSERT_TRUE(child.coordinator.sendMessageToWorker(request("AudioUnit", "AudioUnit:Effects/aufx,abcd,Manu")));
    reply = child.coordinator.next();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(juce::parseXML(reply->toString())->getNumChildElements(), 0);
}

TEST(PluginScannerChild, APluginThatCrashesEndsTheChildWithStatusSeventyAndLeavesTheMarker)
{
    // The coordinator names the plug-in in the crash marker before it asks, as the scan does.
    const auto marker = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("PluginScanDeadMansPedal", ".txt");
    ASSERT_TRUE(marker.replaceWithText(OVRA_CRASHING_VST3));

    LaunchedChild child;
    ASSERT_TRUE(child.launch());
    ASSERT_TRUE(child.coordinator.sendMessageToWorker(request("VST3", OVRA_CRASHING_VST3)));
    EXPECT_EQ(exitStatusOf(child.pid, 60.0), ovra::app::PluginScannerSubprocess::fatalSignalExitStatus);
    // A reply would have been in the pipe before the child ended, and the connection reads it
    // at once: a second is ample. (Its loss is only reported once the pipe's time-out has run.)
    EXPECT_FALSE(child.coordinator.next(1).has_value()) << "no reply came";
    EXPECT_EQ(marker.loadFileAsString(), OVRA_CRASHING_VST3);
    marker.deleteFile();
}
} // namespace

#include <signal.h>
#include <sys/prctl.h>

namespace
{
// The coordinator dies without a word: its scanner child, adopted by this test (a child
// subreaper), ends by itself with status 0. Each way it notices (the lost connection, a failed ping,
// its parent gone) does within a second; the limit only catches a child that stays.
TEST(PluginScannerChild, AKilledCoordinatorEndsTheChildWithStatusZero)
{
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    juce::ChildProcess coordinator;
    ASSERT_TRUE(coordinator.start(juce::StringArray{OVRA_SCAN_COORDINATOR, OVRA_PROGRAM}, juce::ChildProcess::wantStdOut));

    // The coordinator prints the child's process id once the child has connected.
    std::string line;
    const auto until = juce::Time::getMillisecondCounter() + 60000;
    char c = 0;
    while (juce::Time::getMillisecondCounter() < until && coordinator.readProcessOutput(&c, 1) == 1 && c != '\n')
        line.push_back(c);
    const auto childPid = (pid_t) std::atoll(line.c_str());
    ASSERT_GT(childPid, 0) << line;

    ASSERT_TRUE(coordinator.kill());
    EXPECT_EQ(exitStatusOf(childPid, 60.0), 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}
} // namespace
