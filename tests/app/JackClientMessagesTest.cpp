// A start of the program where no JACK server runs: the device manager looks for one, and the
// JACK client library's complaints about it do not reach the error stream.
#include "app/StandaloneApp.h"

#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Sends what the process writes to its error stream (file descriptor 2, where the C library
// writes) into a file for its life.
class ErrorStreamToFile
{
public:
    explicit ErrorStreamToFile(const juce::File& file) : mFile(file)
    {
        std::fflush(stderr);
        mSaved = ::dup(2);
        const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0)
        {
            ::dup2(fd, 2);
            ::close(fd);
        }
    }
    ~ErrorStreamToFile() { restore(); }

    juce::String finish()
    {
        restore();
        return mFile.loadFileAsString();
    }

private:
    void restore()
    {
        if (mSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(mSaved, 2);
        ::close(mSaved);
        mSaved = -1;
    }

    juce::File mFile;
    int mSaved = -1;
};

TEST(JackClientMessages, AStartWithoutAJackServerWritesNothingAboutIt)
{
    if (!juce::File("/usr/lib/x86_64-linux-gnu/libjack.so.0").existsAsFile()
        && !juce::File("/usr/lib/libjack.so.0").existsAsFile())
        GTEST_SKIP() << "the JACK client library is not installed";

    // A server name nobody runs.
    const auto server = "ovra-absent-" + juce::String(::getpid());
    const ovra::test::ScopedEnvironment serverName("JACK_DEFAULT_SERVER", server.toRawUTF8());
    ovra::test::TempFolder temp;
    const auto log = temp.file("stderr.txt");
    juce::String text;
    {
        ErrorStreamToFile capture(log);
        auto app = std::make_unique<ovra::app::StandaloneApp>();
        app->initialise({});
        ASSERT_NE(app->holder(), nullptr);
        app->shutdown();
        app.reset();
        ovra::test::deliverQueuedMessages();
        text = capture.finish();
    }
    for (const char* complaint : {"Cannot connect to server", "jack server is not running", "JackShmReadWritePtr"})
        EXPECT_FALSE(text.contains(complaint)) << text;
}
} // namespace
