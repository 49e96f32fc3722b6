// The framework's own message thread of the VST3 wrapper is declared with the X window system,
// whose headers bring the X library's macros: this file alone reaches it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include "plugin/PluginMessageLoop.h"
#include "platform/MessageLoopWatch.h"
#include "processor/PluginProcessor.h"

#include <memory>
#include <mutex>

namespace ovra::plugin
{
namespace
{
struct WatchHolder
{
    std::mutex lock;
    int processors = 0;
    std::unique_ptr<platform::MessageLoopWatch> watch;
};

WatchHolder& holder()
{
    static WatchHolder held;
    return held;
}

std::unique_ptr<platform::MessageLoopWatch> makeWatch()
{
    return std::make_unique<platform::MessageLoopWatch>(platform::MessageLoopWatch::Actions{
        [] { return PluginProcessor::isAnyEditorOpen(); },
        []
        {
            // The wrapper's own thread: while a processor lives the wrapper holds it, so this is
            // the one it stops again when a host lends its loop to the next editor.
            const juce::SharedResourcePointer<juce::MessageThread> thread;
            if (!thread->isRunning())
                thread->start();
        }});
}

// Asks for a check as each watched editor goes, after everything of the editor's own has gone.
class EditorGoing final : public juce::ComponentListener
{
public:
    void componentBeingDeleted(juce::Component& component) override
    {
        component.removeComponentListener(this);
        auto& held = holder();
        const std::scoped_lock guard(held.lock);
        if (held.watch != nullptr)
            held.watch->check();
    }
};

EditorGoing& editorGoing()
{
    static EditorGoing listener;
    return listener;
}
} // namespace

void watchMessagesAfter(juce::AudioProcessorEditor& editor)
{
    editor.addComponentListener(&editorGoing());
}

void processorBuilt()
{
    auto& held = holder();
    const std::scoped_lock guard(held.lock);
    if (held.processors++ == 0)
        held.watch = makeWatch();
}

void processorGone()
{
    std::unique_ptr<platform::MessageLoopWatch> ending;
    {
        auto& held = holder();
        const std::scoped_lock guard(held.lock);
        if (--held.processors == 0)
            ending = std::move(held.watch);
    }
}
} // namespace ovra::plugin
