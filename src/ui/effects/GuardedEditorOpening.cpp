#include "ui/effects/GuardedEditorOpening.h"

#include "hosting/CreationTrials.h"
#include "platform/LogLine.h"

namespace ovra::ui
{
namespace
{
void logGenericEditor(const juce::String& plugin, const juce::String& why)
{
    platform::logLine("Hosting", "the editor of '" + plugin + "' " + why + ": showing its parameters instead");
}
} // namespace

std::unique_ptr<juce::AudioProcessorEditor> makeGuardedEditor(juce::AudioPluginInstance& instance, HostedEditorKind kind)
{
    // A plug-in has one editor of its own at a time: a second view of it shows the parameters.
    if (kind == HostedEditorKind::plugin && instance.getActiveEditor() == nullptr)
    {
        // Asking a hosted plug-in whether it has an editor makes one: both are guarded.
        try
        {
            if (!instance.hasEditor())
                return std::make_unique<juce::GenericAudioProcessorEditor>(instance);
            if (auto* editor = instance.createEditorIfNeeded())
                return std::unique_ptr<juce::AudioProcessorEditor>(editor);
            logGenericEditor(instance.getName(), "could not be made");
        }
        catch (const std::exception& error)
        {
            logGenericEditor(instance.getName(), juce::String("threw (") + error.what() + ")");
        }
        catch (...)
        {
            logGenericEditor(instance.getName(), "threw");
        }
    }
    return std::make_unique<juce::GenericAudioProcessorEditor>(instance);
}

void deleteHostedEditor(std::unique_ptr<juce::Component>& editor)
{
    if (auto* processorEditor = dynamic_cast<juce::AudioProcessorEditor*>(editor.get()))
        processorEditor->processor.editorBeingDeleted(processorEditor);
    editor.reset();
}

void whenEditorMayOpen(hosted::CreationTrials* trials, juce::AudioPluginInstance& instance,
                       std::shared_ptr<std::atomic<bool>> alive, std::function<void(HostedEditorKind)> then)
{
    // Not even asked whether it has an editor before the trial: with a hosted plug-in the
    // question makes one.
    if (trials == nullptr)
    {
        then(HostedEditorKind::plugin);
        return;
    }
    juce::MemoryBlock state;
    try
    {
        instance.getStateInformation(state);
    }
    catch (...)
    {
        state.reset();
    }
    const auto name = instance.getName();
    trials->runBeforeFirstEditor(instance.getPluginDescription(), instance.acceptsMidi(), state,
                                 instance.getSampleRate(), instance.getBlockSize(), alive,
                                 [then, name](bool ok, const juce::String& error)
                                 {
                                     if (!ok)
                                         logGenericEditor(name, "failed its trial (" + error + ")");
                                     then(ok ? HostedEditorKind::plugin : HostedEditorKind::generic);
                                 });
}
} // namespace ovra::ui
