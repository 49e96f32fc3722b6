#include "project/AtomicReplace.h"

#include "platform/AtomicFileWrite.h"

#include <functional>
#include <thread>

namespace ovra::project
{
juce::File stagingSiblingFor(const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    const auto stem = target.getFileNameWithoutExtension();
    const auto extension = target.getFileExtension();
    // One generator per thread: saves, autosaves and owner heartbeats stage files from different
    // threads at once, and the framework's shared generator is not safe to share. The seed mixes
    // the thread in, so two threads started in the same tick draw different names.
    thread_local juce::Random random(juce::Time::getHighResolutionTicks() ^
                                     static_cast<juce::int64>(std::hash<std::thread::id>{}(std::this_thread::get_id())));
    for (;;)
    {
        const auto digits = juce::String::toHexString(static_cast<uint32_t>(random.nextInt()) | 1u);
        const auto sibling = folder.getChildFile(stem + "_temp" + digits + extension);
        if (!sibling.exists())
            return sibling;
    }
}

bool replaceFileContent(const juce::File& target, const void* bytes, size_t size)
{
    return platform::writeFileAtomicallyVia(stagingSiblingFor(target), target, bytes, size);
}
} // namespace ovra::project
