/*
 * Rebuilds a project's settings copy from the schema: writeFromMachine drops the old node, walks
 * the rows and lets section() make each child when it is first needed.
 */
#include "processor/settings/ProjectSettings.h"

#include "model/Identifiers.h"
#include "processor/settings/SettingsSchema.h"
#include "processor/settings/SettingsStore.h"

namespace ovra::ProjectSettings
{
void remove(juce::ValueTree& projectTree)
{
    const auto settings = projectTree.getChildWithName(ids::settings);
    if (settings.isValid())
        projectTree.removeChild(settings, nullptr);
}

juce::ValueTree section(juce::ValueTree& projectTree, const juce::String& sectionName)
{
    auto settings = projectTree.getOrCreateChildWithName(ids::settings, nullptr);
    return settings.getOrCreateChildWithName(juce::Identifier(sectionName), nullptr);
}

void writeFromMachine(juce::ValueTree& projectTree, const SettingsStore& store)
{
    // Starting from nothing keeps no key that the schema has since stopped carrying.
    remove(projectTree);
    for (const auto& descriptor : settingsSchema())
    {
        if (!descriptor.carriedByProject)
            continue;
        // Sections can share a child: previewGain lands in `engine` beside the Engine rows.
        section(projectTree, projectChildForSection(descriptor.section))
            .setProperty(descriptor.key, store.get(descriptor.key), nullptr);
    }
}
} // namespace ovra::ProjectSettings
