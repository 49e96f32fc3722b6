#include "platform/SettingsDamageNotices.h"

#include <mutex>

namespace ovra::platform
{
namespace
{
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
