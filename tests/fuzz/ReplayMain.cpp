// The replay driver: in the test build every fuzz target is linked with this main instead of
// libFuzzer's, and fed every file of the folders (or the files) named on its command line, one
// after the other, in name order. An input that crashes, trips a sanitizer or one of our own
// assertions ends the run with the input's name on standard error; so does one that takes
// longer than the time limit. The files are the target's committed corpus and the inputs of
// every fault it ever found (tests/fuzz/corpus/<Target>/, tests/fuzz/regressions/<Target>/).
#include "FuzzSupport.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
namespace fs = std::filesystem;

// The longest one input may take: ten seconds. The thread checker slows a program down five-
// to fifteenfold, and a large sound file of a corpus (a minute of audio to convert) needs that
// much more there.
#if defined(__SANITIZE_THREAD__)
constexpr auto inputTimeLimit = std::chrono::seconds(60);
#else
constexpr auto inputTimeLimit = std::chrono::seconds(10);
#endif

// Aborts the process when one input runs past the limit, naming it.
class Watchdog
{
public:
    Watchdog()
        : mThread([this] { watch(); })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard lock(mMutex);
            mQuit = true;
        }
        mWake.notify_all();
        mThread.join();
    }

    void start(const std::string& input)
    {
        const std::lock_guard lock(mMutex);
        mInput = input;
        mDeadline = std::chrono::steady_clock::now() + inputTimeLimit;
        mRunning = true;
        mWake.notify_all();
    }

    void stop()
    {
        const std::lock_guard lock(mMutex);
        mRunning = false;
    }

private:
    void watch()
    {
        std::unique_lock lock(mMutex);
        while (!mQuit)
        {
            if (!mRunning)
            {
                mWake.wait(lock);
                continue;
            }
            if (mWake.wait_until(lock, mDeadline) == std::cv_status::timeout && mRunning &&
                std::chrono::steady_clock::now() >= mDeadline)
            {
                std::fprintf(stderr, "TIME-OUT: %s took longer than %lld s\n", mInput.c_str(),
                             static_cast<long long>(inputTimeLimit.count()));
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::string mInput;
    std::chrono::steady_clock::time_point mDeadline;
    bool mRunning = false;
    bool mQuit = false;
    std::thread mThread;
};

std::vector<fs::path> inputsOf(const fs::path& where)
{
    std::vector<fs::path> found;
    if (fs::is_regular_file(where))
        found.push_back(where);
    else if (fs::is_directory(where))
        for (const auto& entry : fs::directory_iterator(where))
            if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
                found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<uint8_t> bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <folder or file>...\n", argv[0]);
        return 2;
    }
    // Our own failed assertions end the run, as in a fuzz run.
    ovra::fuzz::initialise();

    Watchdog watchdog;
    size_t total = 0;
    for (int i = 1; i < argc; ++i)
    {
        const fs::path where(argv[i]);
        const auto inputs = inputsOf(where);
        for (const auto& input : inputs)
        {
            const auto bytes = bytesOf(input);
            watchdog.start(input.string());
            // An empty input is handed over as libFuzzer does: a valid pointer and no bytes.
            static const uint8_t none = 0;
            LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
            watchdog.stop();
        }
        std::printf("replayed %zu inputs from %s\n", inputs.size(), where.string().c_str());
        total += inputs.size();
    }
    std::printf("replayed %zu inputs in all\n", total);
    // A target that brought the message machinery up may have left its threads running (the
    // timer thread, for one): they are stopped here, as the program does on quitting, before
    // the static objects they use are destroyed at exit.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::shutdownJuce_GUI();
    return 0;
}
