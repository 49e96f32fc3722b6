#pragma once

#include "hosting/InstanceEndNotice.h"
#include "model/EffectChainTarget.h"
#include "ui/effects/GuardedEditorOpening.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class HostedEffect;
class IEditableHostedPlugin;
} // namespace ovra

namespace ovra::ui
{
// Opens the own editors of hosted plug-ins (effects in chains, the instruments of pads) in
// windows of their own, at most one per plug-in, keeps an instrument window's title showing the
// latency the plug-in reports, and closes the windows whose plug-in has gone.
//
// No editor outlives its plug-in: the manager listens for the notice a hosted plug-in gives
// before its instance goes (any way it goes) and closes that instance's windows at once; its
// sweep, run from the engine's release notice and every 66 ms while a window is open, also
// closes windows whose plug-in is no longer found or was replaced, comparing the instance's
// serial (an address may be reused). Editors are made guarded: the first editor of a plug-in
// since start is first opened in a scanner child (when trials are given), and a plug-in whose
// editor crashes, hangs or throws there, or throws here, gets the framework's generic
// parameter editor instead, logged. Message thread only.
class HostedEditorWindowManager : public juce::Timer, private hosted::InstanceEndNotice::Listener
{
public:
    static constexpr int sweepMs = 66;
    static constexpr int minWidth = 160;
    static constexpr int minHeight = 100;
    static constexpr int maxSize = 16384;

    struct Key
    {
        enum Kind
        {
            ChainEffect = 0,
            PadInstrument = 1,
        };
        int kind = ChainEffect;
        EffectChainTarget target = EffectChainTarget::Pad;
        int index = -1;
        int64_t instanceId = 0;
        int pad = -1;

        static Key chainEffect(EffectChainTarget target, int index, int64_t instanceId);
        static Key padInstrument(int pad);
        // A pad's instrument by its pad; an effect by target, index and instance id.
        bool namesSameWindow(const Key& other) const noexcept;
    };

    // Who asked for a window: closing that view closes the windows it opened.
    enum class Opener
    {
        elsewhere,
        rack,
    };

    struct OpenWindow
    {
        Key key;
        std::unique_ptr<juce::DocumentWindow> window;
        juce::AudioPluginInstance* instance = nullptr; // not owned
        uint64_t instanceSerial = 0;
        bool showLatency = false;
        juce::String baseTitle;
        int shownLatency = -1;
        bool genericEditor = false;
        Opener opener = Opener::elsewhere;
    };

    using EffectResolver = std::function<HostedEffect*(EffectChainTarget target, int index, int64_t instanceId)>;

    explicit HostedEditorWindowManager(EffectResolver resolveEffect);
    ~HostedEditorWindowManager() override;

    HostedEditorWindowManager(const HostedEditorWindowManager&) = delete;
    HostedEditorWindowManager& operator=(const HostedEditorWindowManager&) = delete;

    std::function<IEditableHostedPlugin*(int pad)> resolveInstrument;
    std::function<double()> getSampleRate;
    // Where the first editor of each plug-in is tried before it opens here; null opens at once.
    hosted::CreationTrials* editorTrials = nullptr;
    // Where the plug-ins announce that an instance goes; the manager listens while it lives.
    void setInstanceEnds(hosted::InstanceEndNotice* notice);

    // Opens the plug-in's editor window or brings its window to the front (restored first when
    // it was minimised); nothing when the plug-in is not found or has no ready instance (the
    // window comes after a trial, when one runs first).
    void openForKey(const Key& key, bool showLatency, Opener opener = Opener::elsewhere);
    // Closes the windows (and drops the pending trials) that the opener asked for.
    void closeWindowsOpenedBy(Opener opener);
    bool isOpen(const Key& key) const { return findWindow(key) != nullptr; }
    // Closes the windows whose plug-in has gone, has no instance or was replaced, and keeps the
    // latency titles current.
    void sweepWindows();
    // "  (latency 11 ms)", "  (latency 12 smp)" or empty (see the source).
    juce::String latencySuffix(int samples) const;

    int openWindowCount() const noexcept { return static_cast<int>(mWindows.size()); }
    const OpenWindow* findWindow(const Key& key) const;
    bool isTrialPending(const Key& key) const;

    using EditorKind = HostedEditorKind;
    // Makes the window with the guarded editor (a subclass may replace it); null when no content
    // could be installed.
    virtual std::unique_ptr<juce::DocumentWindow> createWindow(juce::AudioPluginInstance& instance,
                                                               const juce::String& title, std::function<void()> onClose,
                                                               EditorKind kind = EditorKind::plugin);

    void timerCallback() override;

private:
    struct PendingTrial
    {
        Key key;
        bool showLatency = false;
        uint64_t instanceSerial = 0;
        Opener opener = Opener::elsewhere;
    };

    IEditableHostedPlugin* resolve(const Key& key) const;
    void openNow(const Key& key, bool showLatency, IEditableHostedPlugin& plugin, EditorKind kind, Opener opener);
    void trialFinished(const Key& key, EditorKind kind);
    void closeRequested(const Key& key);
    void keepTimerFor();
    void pluginInstanceEnding(uint64_t instanceSerial) override;

    EffectResolver mResolveEffect;
    std::vector<OpenWindow> mWindows;
    std::vector<PendingTrial> mPending;
    hosted::InstanceEndNotice* mInstanceEnds = nullptr;
    std::shared_ptr<std::atomic<bool>> mAlive;
};
} // namespace ovra::ui
