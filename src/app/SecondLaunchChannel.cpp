#include "app/SecondLaunchChannel.h"

#include "platform/SettingsFolder.h"
#include "platform/Utf8Text.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ovra::app
{
namespace
{
bool fillAddress(sockaddr_un& address)
{
    const auto path = SecondLaunchChannel::socketPath().getFullPathName().toStdString();
    if (path.size() >= sizeof(address.sun_path))
        return false;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int connectToListener()
{
    sockaddr_un address{};
    if (!fillAddress(address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

bool SecondLaunchChannel::isPrivateFolder(const juce::File& folder)
{
    // A folder itself (not a link to one), this user's own, where no one else may add or
    // replace an entry: no other user can put a socket of theirs in place of ours.
    struct stat info
    {
    };
    return ::lstat(folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

juce::File SecondLaunchChannel::socketPath()
{
    const auto settings = platform::settingsFolder();
    juce::File folder;
    if (const auto runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
        runtime.startsWithChar('/') && isPrivateFolder(juce::File(runtime)))
    {
        folder = juce::File(runtime);
    }
    else
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("ovra-" + juce::String((int) ::getuid()));
        folder.createDirectory();
        ::chmod(folder.getFullPathName().toRawUTF8(), 0700);
        // A folder of that name that another user made first is not used: the settings folder is.
        if (!isPrivateFolder(folder))
        {
            settings.createDirectory();
            folder = settings;
        }
    }
    // Programs that share a settings folder are one installation: one socket per folder.
    const auto hash = juce::String::toHexString(settings.getFullPathName().hashCode64());
    return folder.getChildFile("ovra-" + hash + ".sock");
}

SecondLaunchChannel::SecondLaunchChannel(std::function<void(const juce::String&)> onCommandLine)
    : mOnCommandLine(std::move(onCommandLine))
{
}

SecondLaunchChannel::~SecondLaunchChannel()
{
    mAlive->store(false);
    mStopping = true;
    if (mStopPipe[1] >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(mStopPipe[1], &byte, 1);
    }
    if (mThread.joinable())
        mThread.join();
    for (const int fd : mStopPipe)
        if (fd >= 0)
            ::close(fd);
    if (mSocket >= 0)
    {
        ::close(mSocket);
        ::unlink(socketPath().getFullPathName().toRawUTF8());
    }
}

bool SecondLaunchChannel::listen()
{
    if (const int other = connectToListener(); other >= 0)
    {
        ::close(other);
        return false; // a running instance owns the socket
    }
    sockaddr_un address{};
    if (!fillAddress(address))
        return false;
    ::unlink(address.sun_path); // left by a program that did not end in order
    mSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mSocket < 0)
        return false;
    const auto oldMask = ::umask(0077);
    const bool bound = ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::umask(oldMask);
    if (!bound || ::listen(mSocket, 4) != 0)
    {
        ::close(mSocket);
        mSocket = -1;
        return false;
    }
    if (::pipe2(mStopPipe, O_CLOEXEC) != 0)
        mStopPipe[0] = mStopPipe[1] = -1;
    mThread = std::thread([this] { serve(); });
    return true;
}

void SecondLaunchChannel::serve()
{
    while (!mStopping)
    {
        // Asleep until a launch knocks or the channel ends (without the stop pipe, a look at the
        // stop flag every 100 ms).
        pollfd waiting[2]{{mSocket, POLLIN, 0}, {mStopPipe[0], POLLIN, 0}};
        const int count = mStopPipe[0] >= 0 ? 2 : 1;
        if (::poll(waiting, static_cast<nfds_t>(count), mStopPipe[0] >= 0 ? -1 : 100) <= 0 ||
            (waiting[0].revents & POLLIN) == 0)
            continue;
        const int client = ::accept4(mSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Only this user's own launches are listened to.
        ucred peer{};
        socklen_t length = sizeof(peer);
        const bool sameUser = ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
        std::string text;
        char chunk[4096];
        while (sameUser && text.size() < maxCommandLineBytes)
        {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 1000) <= 0)
                break;
            const auto got = ::read(client, chunk, sizeof(chunk));
            if (got <= 0)
                break;
            text.append(chunk, (size_t) got);
        }
        ::close(client);
        if (!sameUser || text.empty())
            continue;
        auto checked = commandLineOf(text.data(), text.size());
        if (!checked.has_value())
            continue;
        juce::MessageManager::callAsync(
            [alive = mAlive, this, commandLine = std::move(*checked)]
            {
                if (alive->load() && mOnCommandLine)
                    mOnCommandLine(commandLine);
            });
    }
}

std::optional<juce::String> SecondLaunchChannel::commandLineOf(const void* bytes, size_t size)
{
    // Another process's bytes: a message that is not UTF-8 text is dropped.
    return platform::utf8TextFromBytes(bytes, std::min(size, maxCommandLineBytes));
}

bool SecondLaunchChannel::sendToRunningInstance(const juce::String& commandLine)
{
    const int fd = connectToListener();
    if (fd < 0)
        return false;
    // Even an empty command line brings the running window to the front.
    const auto text = (commandLine.isEmpty() ? juce::String(" ") : commandLine).toStdString();
    size_t sent = 0;
    while (sent < text.size())
    {
        const auto wrote = ::write(fd, text.data() + sent, text.size() - sent);
        if (wrote <= 0)
            break;
        sent += (size_t) wrote;
    }
    ::close(fd);
    return sent == text.size();
}
} // namespace ovra::app
