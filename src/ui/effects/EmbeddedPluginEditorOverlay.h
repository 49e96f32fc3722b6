#pragma once

#include "hosting/InstanceEndNotice.h"
#include "ui/effects/GuardedEditorOpening.h"
#include "ui/help/HelpToggleButton.h"
#include "ui/kit/HelpTargetProvider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ovra
{
class IEditableHostedPlugin;
} // namespace ovra

namespace ovra::ui
{
// One hosted plug-in's own editor shown inside the main window: a header with the plug-in's
// name and the latency it reports, a help toggle and a "Done" button, and below it a scrolling
// area where the editor keeps its own size, centred. While open it checks that the plug-in it
// shows is still the loaded instance (its serial, not its address), keeps the latency readout
// current, and closes when the instance has gone or changed; it also closes at once on the
// notice a plug-in gives before its instance goes, so the editor never outlives it. It tells its
// owner only that it closed. Message thread only.
class EmbeddedPluginEditorOverlay : public juce::Component,
                                    public HelpTargetProvider,
                                    public juce::Timer,
                                    private hosted::InstanceEndNotice::Listener
{
public:
    static constexpr int checkMs = 66;
    static constexpr int headerHeight = 44;

    // Carries the editor as its only child and reports when the editor resizes itself.
    class EditorHolder : public juce::Component
    {
    public:
        ~EditorHolder() override = default;
        void childBoundsChanged(juce::Component*) override
        {
            if (mOnChildBoundsChanged)
                mOnChildBoundsChanged();
        }
        std::function<void()> mOnChildBoundsChanged;
    };

    EmbeddedPluginEditorOverlay();
    ~EmbeddedPluginEditorOverlay() override;

    std::function<void()> mOnClosed;
    // Where the first editor of a plug-in is tried before it opens here; null opens at once.
    hosted::CreationTrials* mEditorTrials = nullptr;
    void setInstanceEnds(hosted::InstanceEndNotice* notice);

    // Shows the plug-in's editor (the guarded one; after its trial when one runs first). Nothing
    // opens when the plug-in is not provided or has no ready instance.
    void open(std::function<IEditableHostedPlugin*()> pluginProvider, const juce::String& pluginName,
              std::function<double()> sampleRateProvider);
    void close();
    void checkPluginStillLoaded();
    void refreshTitle();
    juce::String latencySuffix(int samples) const;
    void layoutEditor();

    bool isOpen() const noexcept { return mIsOpen; }
    juce::Component* getEditor() const noexcept { return mEditor.get(); }
    EditorHolder& getHolder() noexcept { return mHolder; }
    juce::Viewport& getViewport() noexcept { return mViewport; }
    juce::Label& getTitleLabel() noexcept { return mTitleLabel; }
    juce::TextButton& getDoneButton() noexcept { return mDoneButton; }
    help::HelpToggleButton& getHelpToggle() noexcept { return mHelpToggle; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    HelpTarget helpTargetAt(juce::Point<int> point) const override;
    void timerCallback() override;

private:
    void showEditor(IEditableHostedPlugin& plugin, HostedEditorKind kind);
    void pluginInstanceEnding(uint64_t instanceSerial) override;

    juce::Viewport mViewport;
    EditorHolder mHolder;
    bool mIsOpen = false;
    std::function<IEditableHostedPlugin*()> mPluginProvider;
    juce::String mPluginName;
    std::function<double()> mSampleRateProvider;
    std::unique_ptr<juce::Component> mEditor;
    const juce::AudioPluginInstance* mShownInstance = nullptr;
    uint64_t mShownSerial = 0;
    juce::Label mTitleLabel;
    juce::TextButton mDoneButton{"Done"};
    help::HelpToggleButton mHelpToggle;
    hosted::InstanceEndNotice* mInstanceEnds = nullptr;
    std::shared_ptr<std::atomic<bool>> mAlive;
    int mOpening = 0; // the number of the open request a trial answers
};
} // namespace ovra::ui
