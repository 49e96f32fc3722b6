// Fuzz target: the running program's end of the second-launch channel. The bytes are what a
// local process writes to the socket: the listening loop reads them, cut at the longest command
// line, keeps them only as UTF-8 text and hands them to the message thread, where the program
// takes a document path from them as it does for a second launch. A second launch of a known
// command line follows each input: when it arrives, the loop is done with the input and still
// listens.
#include "FuzzSupport.h"
#include "support/QueuedMessages.h"

#include "app/CommandLineDocument.h"
#include "app/SecondLaunchChannel.h"
#include "platform/SettingsFolder.h"

#include <juce_events/juce_events.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
std::vector<juce::String>& heardCommandLines()
{
    static std::vector<juce::String> heard;
    return heard;
}

// Writes the bytes to the channel's socket as another process would; the listener may stop
// reading past the longest command line, so a write that fails ends the message.
bool writeToChannel(const uint8_t* data, size_t size)
{
    const auto path = ovra::app::SecondLaunchChannel::socketPath().getFullPathName().toStdString();
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return false;
    }
    for (size_t sent = 0; sent < size;)
    {
        const auto wrote = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (wrote <= 0)
            break;
        sent += static_cast<size_t>(wrote);
    }
    ::close(fd);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    // Never destroyed: torn down at exit they would outlive the framework's shut-down objects.
    static const auto* juceRuntime = new juce::ScopedJuceInitialiser_GUI();
    (void) juceRuntime;
    static auto* channel = []
    {
        // A socket of this run's own: the name follows the settings folder.
        ::setenv(ovra::platform::settingsFolderOverrideVariable,
                 ovra::fuzz::scratchFolder().getFullPathName().toRawUTF8(), 1);
        auto* made = new ovra::app::SecondLaunchChannel( // lives for the whole run
            [](const juce::String& commandLine)
            {
                (void) ovra::app::documentFromCommandLine(commandLine);
                (void) ovra::app::commandLineRefusal(commandLine);
                heardCommandLines().push_back(commandLine);
            });
        if (!made->listen())
            __builtin_trap();
        return made;
    }();
    (void) channel;

    heardCommandLines().clear();
    if (!writeToChannel(data, size))
        __builtin_trap();
    static int round = 0;
    const juce::String known = "--after-input " + juce::String(++round);
    if (!ovra::app::SecondLaunchChannel::sendToRunningInstance(known))
        __builtin_trap();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (heardCommandLines().empty() || heardCommandLines().back() != known)
    {
        if (std::chrono::steady_clock::now() > deadline)
            __builtin_trap(); // the loop stopped listening
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Before it, the input's own command line, as the channel reads it, or nothing.
    const auto& heard = heardCommandLines();
    if (heard.size() > 2)
        __builtin_trap();
    if (heard.size() == 2)
    {
        const auto expected = ovra::app::SecondLaunchChannel::commandLineOf(data, size);
        if (!expected.has_value() || *expected != heard.front())
            __builtin_trap();
    }
    return 0;
}
