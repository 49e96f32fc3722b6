#include "platform/SettingsDamageNotices.h"

#include <mutex>

namespace ovra::platform
{
namespace
{
// More notices than anyone reads at one start say nothing more: the first ones are kept.
constexpr int maxKeptNotices = 8;

struct DamageNotices
{
    std::mutex mutex;
    juce::StringArray texts;
};

DamageNotices& damageNotices()
{
    static DamageNotices shared;
    return shared;
}
} // namespace

void reportSettingsDamage(const juce::String& text)
{
    auto& shared = damageNotices();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    // The same file refused again before anyone looked says nothing new.
    if (shared.texts.size() < maxKeptNotices)
        shared.texts.addIfNotAlreadyThere(text);
}

juce::String takeSettingsDamageNotices()
{
    auto& shared = damageNotices();
    const std::lock_guard<std::mutex> lock(shared.mutex);
    const auto text = shared.texts.joinIntoString("\n\n");
    shared.texts.clear();
    return text;
}
} // namespace ovra::platform
