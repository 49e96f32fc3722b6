/*
 * Keeps setting values in memory by key, with one mutex around reads and writes; a key that was
 * never set falls back to a built-in default.
 */
#include "processor/SettingsStore.h"

namespace ovra
{
namespace
{
juce::var defaultFor(const juce::Identifier& key)
{
    // Built once, on the first call, and only read afterwards.
    static const juce::NamedValueSet defaults = [] {
        juce::NamedValueSet values;
        values.set("lastOpenedProject", juce::String());
        values.set("reopenLastProjectOnLaunch", true);
        values.set("loadStockSamplesOnStartup", true);
        values.set("autosaveEnabled", true);
        values.set("autosaveIntervalMinutes", 2);
        values.set("ovraFolderLocation", juce::String());
        return values;
    }();
    if (const auto* value = defaults.getVarPointer(key))
        return *value;
    // A key without a default gives a void var.
    return {};
}
} // namespace

juce::var SettingsStore::get(const juce::Identifier& key) const
{
    const std::lock_guard lock(mMutex);
    // A stored value wins over the default even when it is empty.
    if (const auto* value = mValues.getVarPointer(key))
        return *value;
    return defaultFor(key);
}

void SettingsStore::set(const juce::Identifier& key, const juce::var& value)
{
    const std::lock_guard lock(mMutex);
    mValues.set(key, value);
}
} // namespace ovra
