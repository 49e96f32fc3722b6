#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ovra::hosted
{
// The known-plug-in list filled in one pass. The framework's list adds a type by searching its
// whole list for one of the same key (file or identifier, unique id and deprecated unique id:
// PluginDescription::isDuplicateOf), which it then overwrites in place, or else puts the new type
// first; reading the stored list, or a scan's finds, one type at a time costs time with the
// square of the list. These leave exactly what those one-at-a-time calls leave, in one pass with
// the types kept by their key, and hand the framework the whole list at once.

// The types and the blacklist of the framework's stored form of the list ("KNOWNPLUGINS"), as
// KnownPluginList::recreateFromXml leaves them: each key once, at the place of its first entry,
// with the last entry's description, the list reversed (each type went first as it came); every
// "BLACKLISTED" id in order. Another element gives an empty list. An entry that is no plug-in
// the framework can read is left out, and its place ("entry 3") added to `leftOut` when given.
struct KnownPluginContent
{
    juce::Array<juce::PluginDescription> types;
    juce::StringArray blacklist;
};
KnownPluginContent readKnownPluginsXml(const juce::XmlElement& xml, juce::StringArray* leftOut = nullptr);

// Makes the list hold exactly `content`, as recreateFromXml does, and tells its listeners when
// it did something (it held a type or a blacklisted item before, or holds a type now).
void replaceKnownPlugins(juce::KnownPluginList& list, KnownPluginContent content);

// Adds the descriptions as KnownPluginList::addType would one after the other: one of a key the
// list holds overwrites it in place, a new one goes first. Tells the listeners when a type was
// new and answers how many were.
int addKnownTypes(juce::KnownPluginList& list, const juce::Array<juce::PluginDescription>& found);
} // namespace ovra::hosted
