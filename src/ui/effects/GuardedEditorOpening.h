#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ovra
{
namespace hosted
{
class CreationTrials;
} // namespace hosted
} // namespace ovra

namespace ovra::ui
{
// Which editor a view may show for a plug-in: its own, or (after its editor failed its trial in a
// scanner child) the framework's generic parameter editor.
enum class HostedEditorKind
{
    plugin,
    generic,
};

// The guarded editor of an instance: its own editor when it has one, none is open yet elsewhere
// and making it neither throws nor gives nothing, else the generic parameter editor (a failure is
// logged). Message thread.
std::unique_ptr<juce::AudioProcessorEditor> makeGuardedEditor(juce::AudioPluginInstance& instance, HostedEditorKind kind);

// Deletes an editor (a processor's active one first lets go of it, as the framework asks).
void deleteHostedEditor(std::unique_ptr<juce::Component>& editor);

// Runs `then` with the kind of editor to make: at once when there are no trials; otherwise after
// the plug-in's first editor since start was tried in a scanner child (a failed trial gives the
// generic editor, logged; a plug-in tried before answers at once from the remembered outcome), on
// the message thread and only while `alive` reads true.
void whenEditorMayOpen(hosted::CreationTrials* trials, juce::AudioPluginInstance& instance,
                       std::shared_ptr<std::atomic<bool>> alive, std::function<void(HostedEditorKind)> then);
} // namespace ovra::ui
