/*
 * Creates or completes the project's metadata node without replacing values, so a second run
 * changes nothing.
 */
#include "project/ProjectMetadata.h"

#include "model/Identifiers.h"
#include "model/TreeEnsure.h"

namespace ovra::project
{
void ensureMetadata(juce::ValueTree& root)
{
    auto metadata = ensureChild(root, ids::metadata);
    ensureProperty(metadata, ids::name, juce::String());
    // Tested by hand so that the clock is read only when a date is needed.
    if (metadata.isValid() && !metadata.hasProperty(ids::createdAt))
        metadata.setProperty(ids::createdAt, juce::Time::getCurrentTime().toISO8601(true), nullptr);
    ensureProperty(metadata, ids::bpm, defaultProjectBpm);
}
} // namespace ovra::project
