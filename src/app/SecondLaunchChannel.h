#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace ovra::app
{
// Hands the command line of a second launch to the running application through a socket that
// only this user can reach ($XDG_RUNTIME_DIR, else a private folder in the temporary folder,
// else the settings folder; a folder that another user may write into is never used).
// The running application listens; a second launch sends its command line and ends.
// Programs with different settings folders (tests, portable set-ups) do not meet.
class SecondLaunchChannel
{
public:
    // Command lines longer than this are cut.
    static constexpr size_t maxCommandLineBytes = 65536;

    explicit SecondLaunchChannel(std::function<void(const juce::String&)> onCommandLine);
    ~SecondLaunchChannel();

    // Starts listening; false when another instance listens already or the socket cannot be made.
    bool listen();

    // True when a running instance took the command line.
    static bool sendToRunningInstance(const juce::String& commandLine);

    // The socket's path for this user.
    static juce::File socketPath();

    // True for a real folder (not a link) of this user's own that no other user may write into.
    static bool isPrivateFolder(const juce::File& folder);

    // The command line a second launch sent, from the bytes read off the socket: cut at
    // maxCommandLineBytes; nothing when the bytes are not UTF-8 text.
    static std::optional<juce::String> commandLineOf(const void* bytes, size_t size);

private:
    void serve();

    std::function<void(const juce::String&)> mOnCommandLine;
    int mSocket = -1;
    // Written once to end the listening thread, which sleeps until a launch or this arrives.
    int mStopPipe[2]{-1, -1};
    std::atomic<bool> mStopping{false};
    std::thread mThread;
    std::shared_ptr<std::atomic<bool>> mAlive = std::make_shared<std::atomic<bool>>(true);
};
} // namespace ovra::app
