// The plug-in build's entry: the format wrapper asks this factory for each new instance.
#include "plugin/PluginDisplay.h"
#include "plugin/PluginMessageLoop.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/PluginEditor.h"
#include "ui/face/FaceLifetimeHooks.h"

#include <mutex>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // What the application installs at start-up, a plug-in installs before its first
    // processor: the face's shared assets follow the processors.
    static std::once_flag installed;
    std::call_once(installed,
                   []
                   {
                       // The watch that keeps the plug-in's messages running once an editor
                       // has gone lives while a processor does.
                       ovra::ui::installFaceLifetimeHooks(
                           {[] { ovra::plugin::processorBuilt(); }, [] { ovra::plugin::processorGone(); }});
                       // Every editor is the drawn machine, and its windows talk to the display
                       // through the framework's connection, guarded before the first of them.
                       ovra::PluginProcessor::setEditorFactory(
                           [](ovra::PluginProcessor& processor) -> juce::AudioProcessorEditor*
                           {
                               ovra::plugin::guardFrameworkDisplay();
                               auto* editor = new ovra::ui::PluginEditor(processor);
                               ovra::plugin::watchMessagesAfter(*editor);
                               return editor;
                           });
                   });
    // Until a host lends the plug-in its event loop, the framework runs the plug-in's messages
    // on a thread of its own; the processor starts timers and joins listeners while it is
    // built, so that thread waits until the processor is whole.
    const juce::MessageManagerLock lock;
    auto* processor = new ovra::PluginProcessor();
    // The framework's message thread has just opened the display for windows no one asked for:
    // rendering, state and parameters do without, and an editor opens it again.
    ovra::plugin::closeDisplayWhileNoEditorIsOpen();
    return processor;
}
