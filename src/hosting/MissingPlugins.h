#pragma once

#include "hosting/HostContext.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra::hosted
{
// The plug-ins a project names that cannot be loaded here: not among the scanned plug-ins,
// blacklisted, or scanned once but with their file or bundle gone since. One name per plug-in
// (its stored name, else its file name), in the order the project first names them. Message
// thread; reads the known list under its own lock.
juce::StringArray missingPluginNames(const juce::ValueTree& project, const HostContext& context);
} // namespace ovra::hosted
