#include "app/JackClientMessages.h"

#include <dlfcn.h>

namespace ovra::app
{
namespace
{
extern "C" void dropJackMessage(const char*) {}
} // namespace
} // namespace ovra::app

namespace ovra::app
{
void quietJackClientMessages()
{
    // The library the framework's JACK device type opens, under the same names. The handle
    // stays open, so the handlers stay in place for the life of the process.
    void* library = ::dlopen("libjack.so.0", RTLD_LAZY);
    if (library == nullptr)
        library = ::dlopen("libjack.so", RTLD_LAZY);
    if (library == nullptr)
        return;
    using SetHandler = void (*)(void (*)(const char*));
    for (const char* name : {"jack_set_error_function", "jack_set_info_function"})
        if (auto* setHandler = reinterpret_cast<SetHandler>(::dlsym(library, name)))
            setHandler(dropJackMessage);
}
} // namespace ovra::app
