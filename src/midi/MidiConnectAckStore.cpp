#include "midi/MidiConnectAckStore.h"

#include "midi/UserJsonFile.h"
#include "platform/SettingsFolder.h"
#include "platform/WritableText.h"

#include <set>

namespace ovra
{
namespace
{
constexpr const char* ackArea = "MidiConnect";

// The names of a file's text; nothing when it is not a JSON array.
std::optional<juce::StringArray> namesOf(const juce::String& text)
{
    // Name by name: one that cannot be read is left out (and logged), not the others.
    std::vector<platform::LeftOutJson> leftOut;
    const auto parsed = userjson::parseLeavingOut(text, ackArea, 1, leftOut);
    if (!parsed.has_value() || !parsed->isArray())
        return std::nullopt;
    juce::StringArray names;
    // Names seen so far, found without a walk through the list.
    std::set<juce::String> seen;
    for (const auto& element : *parsed->getArray())
    {
        juce::String name;
        if (element.isString())
            name = element.toString();
        else if (element.isInt() || element.isInt64())
            name = juce::String(static_cast<juce::int64>(element));
        else if (element.isDouble())
            name = element.toString();
        if (name.isNotEmpty() && seen.insert(name).second)
            names.add(name);
    }
    return names;
}

// Whether the text reads with nothing left out: a file that reads only in part is kept aside
// whole before a save replaces it.
bool readsWhole(const juce::String& text)
{
    return userjson::parse(text, ackArea).has_value() && namesOf(text).has_value();
}
} // namespace

juce::File appDataFolder()
{
    return platform::settingsFolder();
}

MidiConnectAckStore::MidiConnectAckStore()
    : MidiConnectAckStore(appDataFolder())
{
}

MidiConnectAckStore::MidiConnectAckStore(juce::File folder)
    : mFolder(std::move(folder))
{
    load();
}

void MidiConnectAckStore::load()
{
    mAcknowledged.clear();
    const auto f = file();
    if (!f.existsAsFile())
        return;
    if (const auto text = userjson::readFile(f, ackArea))
        if (auto names = namesOf(*text))
            mAcknowledged = std::move(*names);
}

// A device's name is kept as it can be written (platform/WritableText.h): the one the system
// gives is found again by that.
bool MidiConnectAckStore::isAcknowledged(const juce::String& name) const
{
    return name.isNotEmpty() && mAcknowledged.contains(platform::writableText(name));
}

void MidiConnectAckStore::acknowledge(const juce::String& given)
{
    const auto name = platform::writableText(given);
    if (name.isEmpty() || mAcknowledged.contains(name))
        return;
    mAcknowledged.add(name);
    if (!save())
        mAcknowledged.removeString(name);
}

bool MidiConnectAckStore::save()
{
    juce::Array<juce::var> names;
    for (const auto& name : mAcknowledged)
        names.add(name);
    return userjson::replaceFile(file(), userjson::write(names), ackArea,
                                 [](const juce::String& text) { return readsWhole(text); });
}
} // namespace ovra
