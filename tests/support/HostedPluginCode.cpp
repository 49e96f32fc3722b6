#include "support/HostedPluginCode.h"

#include <cstring>
#include <dlfcn.h>

namespace ovra::test
{
namespace
{
// Set while a look-up runs on this thread, so that a lock or an allocation the look-up makes is
// not looked up again.
thread_local bool tLookingUp = false;
} // namespace

bool isHostedPluginCode(const void* address) noexcept
{
    if (address == nullptr || tLookingUp)
        return false;
    tLookingUp = true;
    Dl_info info{};
    const bool inBundle = dladdr(address, &info) != 0 && info.dli_fname != nullptr &&
                          std::strstr(info.dli_fname, ".vst3/") != nullptr;
    tLookingUp = false;
    return inBundle;
}
} // namespace ovra::test
