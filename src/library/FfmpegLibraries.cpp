#include "library/FfmpegLibraries.h"

extern "C"
{
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libswresample/version_major.h>
}

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <string>

namespace ovra::library::ffmpeg
{
namespace
{
// The names of the libraries of the major versions the headers describe: a library of another
// major version would not match the structures this code was compiled against.
std::string libraryName(const char* stem, int majorVersion)
{
    return std::string("lib") + stem + ".so." + std::to_string(majorVersion);
}

std::atomic<bool> opened{false};

struct OpenLibraries
{
    std::array<void*, 4> handles{};
    juce::String problem;

    OpenLibraries()
    {
        // Opened in the order they depend on each other, so that each finds the ones below it
        // already loaded.
        open(Library::util, libraryName("avutil", LIBAVUTIL_VERSION_MAJOR));
        open(Library::resample, libraryName("swresample", LIBSWRESAMPLE_VERSION_MAJOR));
        open(Library::codec, libraryName("avcodec", LIBAVCODEC_VERSION_MAJOR));
        open(Library::format, libraryName("avformat", LIBAVFORMAT_VERSION_MAJOR));
        if (problem.isEmpty())
            opened.store(true, std::memory_order_release);
    }

    void open(Library library, const std::string& name)
    {
        void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr && problem.isEmpty())
        {
            const char* reason = ::dlerror();
            problem = "FFmpeg could not be loaded (" +
                      juce::String(reason != nullptr ? reason : name.c_str()) + ")";
        }
        handles[static_cast<size_t>(library)] = handle;
    }
};

const OpenLibraries& libraries()
{
    static const OpenLibraries instance;
    return instance;
}
} // namespace

void* findFunction(Library library, const char* name)
{
    void* handle = libraries().handles[static_cast<size_t>(library)];
    return handle != nullptr ? ::dlsym(handle, name) : nullptr;
}

juce::String openProblem()
{
    return libraries().problem;
}

bool librariesOpened()
{
    return opened.load(std::memory_order_acquire);
}
} // namespace ovra::library::ffmpeg
