#include "platform/WebBrowser.h"

#include <juce_core/juce_core.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace ovra::platform
{
namespace
{
bool isPlainWebAddress(const std::string& address)
{
    auto startsWith = [&address](const char* prefix) { return address.rfind(prefix, 0) == 0; };
    if (!startsWith("https://") && !startsWith("http://"))
        return false;
    return std::all_of(
        address.begin(), address.end(),
        [](char c) { return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F; });
}
} // namespace

bool openInWebBrowser(const std::string& address)
{
    if (!isPlainWebAddress(address))
        return false;
#if JUCE_LINUX || JUCE_BSD
    static constexpr const char* opener = "/usr/bin/xdg-open";
    if (::access(opener, X_OK) != 0)
        return false;
    // Everything the children need is ready before fork: between fork and exec they only call
    // fork, setsid, execv and _exit. The middle child ends at once, so the opener is nobody's
    // child to reap and the caller never waits on the browser.
    char* const arguments[] = {const_cast<char*>(opener), const_cast<char*>(address.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        ::setsid();
        if (::fork() == 0)
        {
            ::execv(opener, arguments);
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#else
    return juce::URL(juce::String(address)).launchInDefaultBrowser();
#endif
}
} // namespace ovra::platform
