/*
 * Shows hosted plug-in editors in windows of their own, at most one per key, and destroys each
 * before or when its plug-in instance goes. A request is noted as pending, waits for
 * whenEditorMayOpen to answer, and becomes a window only if the same instance is still loaded.
 * While windows are open a timer compares their instance serials and refreshes latency titles; the
 * instance-end notice closes them without waiting for it. Windows are taken out of mWindows before
 * they are destroyed, so code run by their destruction finds the list already up to date.
 */
#include "ui/effects/HostedEditorWindowManager.h"

#include "hosting/HostedEffect.h"
#include "hosting/IEditableHostedPlugin.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
// The window of one plug-in editor: a close request goes to the manager, which destroys it.
class HostedPluginWindow final : public juce::DocumentWindow
{
public:
    // Keeps the window within its limits and lets the editor's own constrainer decide its content
    // size: the window's frame and the content border are taken off before the editor's rule and
    // put back after (the framework of this platform has no bordered constrainer of its own).
    class DecoratorConstrainer final : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit DecoratorConstrainer(HostedPluginWindow& window)
            : mWindow(window)
        {
            setSizeLimits(HostedEditorWindowManager::minWidth, HostedEditorWindowManager::minHeight,
                          HostedEditorWindowManager::maxSize, HostedEditorWindowManager::maxSize);
        }

        // Looked up at each check, because the content is installed after this object is built.
        // Null when the content is no processor editor or the editor has no constrainer; then only
        // the window's limits apply.
        juce::ComponentBoundsConstrainer* getWrappedConstrainer() const
        {
            if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*>(mWindow.getContentComponent()))
                return editor->getConstrainer();
            return nullptr;
        }

        juce::BorderSize<int> getAdditionalBorder() const
        {
            juce::BorderSize<int> border;
            // Without a peer, or while the peer cannot tell its frame size, the frame counts as
            // zero and only the content border is taken.
            if (auto* peer = mWindow.getPeer())
                if (const auto frame = peer->getFrameSizeIfPresent())
                    border = *frame;
            const auto content = mWindow.getContentComponentBorder();
            return {border.getTop() + content.getTop(), border.getLeft() + content.getLeft(),
                    border.getBottom() + content.getBottom(), border.getRight() + content.getRight()};
        }

        void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                         const juce::Rectangle<int>& limits, bool top, bool left, bool bottom, bool right) override
        {
            if (auto* wrapped = getWrappedConstrainer())
            {
                // With 30 pixels of border at the top, a window 330 high is offered to the editor
                // as 300; if the editor settles on 250, the window becomes 280. The previous
                // bounds are stripped too, so that the editor compares like with like.
                const auto border = getAdditionalBorder();
                auto inner = border.subtractedFrom(bounds);
                wrapped->checkBounds(inner, border.subtractedFrom(previous), limits, top, left, bottom, right);
                bounds = border.addedTo(inner);
            }
            // Comes last, so the window's own size limits win over what the editor allowed.
            juce::ComponentBoundsConstrainer::checkBounds(bounds, previous, limits, top, left, bottom, right);
        }

    private:
        HostedPluginWindow& mWindow;
    };

    explicit HostedPluginWindow(const juce::String& title)
        : juce::DocumentWindow(title,
                               juce::LookAndFeel::getDefaultLookAndFeel().findColour(
                                   juce::ResizableWindow::backgroundColourId),
                               juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
        , mConstrainer(*this)
    {
    }

    ~HostedPluginWindow() override
    {
        // The processor must let go of its editor before the editor is deleted. This reaches into
        // the processor, so the window has to be destroyed while the plug-in instance still
        // exists.
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*>(getContentComponent()))
            editor->processor.editorBeingDeleted(editor);
        clearContentComponent();
    }

    void closeButtonPressed() override
    {
        // The callback may destroy this window, so nothing may touch a member after it.
        if (onCloseRequested)
            onCloseRequested();
    }

    std::function<void()> onCloseRequested;
    bool contentInstalled = false;
    DecoratorConstrainer mConstrainer;
};

} // namespace

//==============================================================================
HostedEditorWindowManager::Key HostedEditorWindowManager::Key::chainEffect(EffectChainTarget target, int index,
                                                                          int64_t instanceId)
{
    Key key;
    key.kind = ChainEffect;
    key.target = target;
    key.index = index;
    key.instanceId = instanceId;
    key.pad = -1;
    return key;
}

// An instrument is known by its pad alone; the other fields get fixed values that namesSameWindow
// does not compare for this kind.
HostedEditorWindowManager::Key HostedEditorWindowManager::Key::padInstrument(int pad)
{
    Key key;
    key.kind = PadInstrument;
    key.target = EffectChainTarget::Pad;
    key.index = -1;
    key.instanceId = 0;
    key.pad = pad;
    return key;
}

// Two instrument keys match on the pad. Effect keys must agree in target, index and instance id,
// so the same id at another index names another window.
bool HostedEditorWindowManager::Key::namesSameWindow(const Key& other) const noexcept
{
    if (kind == PadInstrument || other.kind == PadInstrument)
        return kind == other.kind && pad == other.pad;
    return kind == other.kind && target == other.target && index == other.index && instanceId == other.instanceId;
}

//==============================================================================
HostedEditorWindowManager::HostedEditorWindowManager(EffectResolver resolveEffect)
    : mResolveEffect(std::move(resolveEffect))
    , mAlive(std::make_shared<std::atomic<bool>>(true))
{
}

HostedEditorWindowManager::~HostedEditorWindowManager()
{
    // Cleared first, so that a trial answering from here on finds the manager gone and does
    // nothing.
    mAlive->store(false);
    setInstanceEnds(nullptr);
    // The list is emptied before the windows go, newest first, so nothing called during their
    // destruction finds a half-destroyed entry.
    auto windows = std::move(mWindows);
    mWindows.clear();
    stopTimer();
    while (!windows.empty())
        windows.pop_back();
}

// Null detaches. The old notice is left before the new one is joined, so passing the same one
// again does not register twice. The manager does not own the notice, which must stay alive until
// it is detached.
void HostedEditorWindowManager::setInstanceEnds(hosted::InstanceEndNotice* notice)
{
    if (mInstanceEnds != nullptr)
        mInstanceEnds->removeListener(this);
    mInstanceEnds = notice;
    if (mInstanceEnds != nullptr)
        mInstanceEnds->addListener(this);
}

// Asked afresh at each use instead of keeping the plug-in's pointer, because the plug-in behind a
// key can go or change. An unset resolver counts as no plug-in.
IEditableHostedPlugin* HostedEditorWindowManager::resolve(const Key& key) const
{
    if (key.kind == Key::PadInstrument)
        return resolveInstrument ? resolveInstrument(key.pad) : nullptr;
    if (!mResolveEffect)
        return nullptr;
    return mResolveEffect(key.target, key.index, key.instanceId);
}

// The pointer is into mWindows and holds only until that list next changes.
const HostedEditorWindowManager::OpenWindow* HostedEditorWindowManager::findWindow(const Key& key) const
{
    for (const auto& entry : mWindows)
        if (entry.key.namesSameWindow(key))
            return &entry;
    return nullptr;
}

bool HostedEditorWindowManager::isTrialPending(const Key& key) const
{
    for (const auto& pending : mPending)
        if (pending.key.namesSameWindow(key))
            return true;
    return false;
}

//==============================================================================
void HostedEditorWindowManager::openForKey(const Key& key, bool showLatency, Opener opener)
{
    // A second request for an open window only restores it, shows it and brings it to the front;
    // its latency setting and opener stay those of the first.
    for (auto& entry : mWindows)
        if (entry.key.namesSameWindow(key))
        {
            if (entry.window != nullptr)
            {
                if (entry.window->isMinimised())
                    entry.window->setMinimised(false);
                if (!entry.window->isVisible())
                    entry.window->setVisible(true);
                entry.window->toFront(true);
            }
            return;
        }
    if (isTrialPending(key))
        return;

    auto* plugin = resolve(key);
    if (plugin == nullptr || !plugin->hasInstance())
        return;
    auto* instance = plugin->getInstanceIfLoaded();
    if (instance == nullptr)
        return;

    // Must be recorded before whenEditorMayOpen, which without trials answers inside the call;
    // trialFinished would then find no entry and open nothing. The serial is kept to tell later
    // whether the instance is still the same.
    mPending.push_back({key, showLatency, plugin->getInstanceSerial(), opener});
    auto* manager = this;
    std::weak_ptr<std::atomic<bool>> alive = mAlive;
    whenEditorMayOpen(editorTrials, *instance, mAlive,
                      [manager, alive, key](EditorKind kind)
                      {
                          // The callback holds a bare pointer to the manager, so the flag is
                          // checked before that pointer is used.
                          if (auto flag = alive.lock(); flag != nullptr && flag->load())
                              manager->trialFinished(key, kind);
                      });
}

void HostedEditorWindowManager::trialFinished(const Key& key, EditorKind kind)
{
    PendingTrial pending;
    bool found = false;
    for (auto it = mPending.begin(); it != mPending.end(); ++it)
        if (it->key.namesSameWindow(key))
        {
            // Copied and removed before the checks below, so a request that opens nothing does not
            // block a later one for the same key.
            pending = *it;
            mPending.erase(it);
            found = true;
            break;
        }
    // The request was withdrawn meanwhile, as closeWindowsOpenedBy does.
    if (!found)
        return;
    auto* plugin = resolve(key);
    // The plug-in went or was replaced while its editor was tried: nothing opens.
    if (plugin == nullptr || plugin->getInstanceIfLoaded() == nullptr || plugin->getInstanceSerial() != pending.instanceSerial)
        return;
    openNow(key, pending.showLatency, *plugin, kind, pending.opener);
}

void HostedEditorWindowManager::closeWindowsOpenedBy(Opener opener)
{
    // Requests still waiting for a trial are dropped too, or their windows would appear after the
    // opener had asked for them to close.
    mPending.erase(std::remove_if(mPending.begin(), mPending.end(),
                                  [opener](const PendingTrial& pending) { return pending.opener == opener; }),
                   mPending.end());
    std::vector<std::unique_ptr<juce::DocumentWindow>> closed;
    for (auto it = mWindows.begin(); it != mWindows.end();)
    {
        if (it->opener == opener)
        {
            closed.push_back(std::move(it->window));
            it = mWindows.erase(it);
        }
        else
            ++it;
    }
    if (mWindows.empty())
        stopTimer();
    closed.clear();
}

void HostedEditorWindowManager::openNow(const Key& key, bool showLatency, IEditableHostedPlugin& plugin,
                                        EditorKind kind, Opener opener)
{
    auto* instance = plugin.getInstanceIfLoaded();
    if (instance == nullptr)
        return;
    const auto name = instance->getName();
    const int latency = plugin.getLatencySamples();
    const auto title = showLatency ? name + latencySuffix(latency) : name;
    // The window's callback keeps its own copy of the key, since the reference passed in may not
    // last as long as the window.
    auto window = createWindow(*instance, title, [this, key] { closeRequested(key); }, kind);
    if (window == nullptr)
        return;
    OpenWindow entry;
    entry.key = key;
    entry.window = std::move(window);
    entry.instance = instance;
    entry.instanceSerial = plugin.getInstanceSerial();
    entry.showLatency = showLatency;
    entry.baseTitle = name;
    // -1 marks a title without latency; sweepWindows leaves such windows' titles alone.
    entry.shownLatency = showLatency ? latency : -1;
    entry.opener = opener;
    // Read from the content and not from kind, because makeGuardedEditor can fall back to the
    // generic editor even when the plug-in's own was asked for.
    entry.genericEditor = dynamic_cast<juce::GenericAudioProcessorEditor*>(entry.window->getContentComponent()) != nullptr;
    mWindows.push_back(std::move(entry));
    if (!isTimerRunning())
        startTimer(sweepMs);
}

//==============================================================================
std::unique_ptr<juce::DocumentWindow> HostedEditorWindowManager::createWindow(juce::AudioPluginInstance& instance,
                                                                              const juce::String& title,
                                                                              std::function<void()> onClose,
                                                                              EditorKind kind)
{
    auto window = std::make_unique<HostedPluginWindow>(title);
    window->onCloseRequested = std::move(onClose);
    window->setUsingNativeTitleBar(true);
    window->setAlwaysOnTop(true);

    auto editor = makeGuardedEditor(instance, kind);
    if (editor == nullptr)
        return nullptr;
    // An Audio Unit's window can be resized whatever its editor answers; for other formats the
    // editor decides.
    const bool resizable = instance.getPluginDescription().pluginFormatName == "AudioUnit" || editor->isResizable();
    // The window takes ownership of the editor and sizes itself to fit it, which gives the size
    // centreWithSize uses below.
    window->setContentOwned(editor.release(), true);
    window->contentInstalled = window->getContentComponent() != nullptr;
    if (!window->contentInstalled)
        return nullptr;
    window->setResizable(resizable, false);
    // The constrainer is a member of the window, so it needs no separate ownership.
    window->setConstrainer(&window->mConstrainer);
    window->centreWithSize(window->getWidth(), window->getHeight());
    // Shown last, once content, limits and position are set.
    window->setVisible(true);
    return window;
}

//==============================================================================
juce::String HostedEditorWindowManager::latencySuffix(int samples) const
{
    if (samples < 1)
        return {};
    // Without a rate source 44100 is assumed; a source that gives 0 or less makes the text fall
    // back to samples, which also avoids dividing by zero.
    const double rate = getSampleRate ? getSampleRate() : 44100.0;
    if (getSampleRate && rate <= 0.0)
        return "  (latency " + juce::String(samples) + " smp)";
    // Rounded to whole milliseconds: 512 samples at 44100 are 11.6 and read as 12 ms. 20 samples
    // are 0.45, which rounds to 0, so the text says 20 smp instead.
    const auto ms = static_cast<int>(std::round(static_cast<double>(samples) * 1000.0 / rate));
    if (ms < 1)
        return "  (latency " + juce::String(samples) + " smp)";
    return "  (latency " + juce::String(ms) + " ms)";
}

void HostedEditorWindowManager::sweepWindows()
{
    std::vector<std::unique_ptr<juce::DocumentWindow>> closed;
    // Runs backwards so that erasing an entry shifts only those already checked.
    for (int i = static_cast<int>(mWindows.size()); --i >= 0;)
    {
        auto& entry = mWindows[static_cast<size_t>(i)];
        auto* plugin = resolve(entry.key);
        // The serial is compared because a replacement instance could answer to the same key, or
        // even sit at the same address.
        if (plugin == nullptr || !plugin->hasInstance() || plugin->getInstanceIfLoaded() == nullptr ||
            plugin->getInstanceSerial() != entry.instanceSerial)
        {
            closed.push_back(std::move(entry.window));
            mWindows.erase(mWindows.begin() + i);
            // The erase has made `entry` invalid, so the rest of the body must be skipped.
            continue;
        }
        if (entry.showLatency)
        {
            const int latency = plugin->getLatencySamples();
            // The window's name is its title, and it is set only when the latency has changed, not
            // on each tick.
            if (latency != entry.shownLatency)
            {
                entry.shownLatency = latency;
                if (entry.window != nullptr)
                    entry.window->setName(entry.baseTitle + latencySuffix(latency));
            }
        }
    }
    if (!closed.empty())
        keepTimerFor();
    while (!closed.empty())
        closed.pop_back();
}

// Closes the windows of the ending instance at once, since their destructors still call into it.
// Pending trials stay listed; trialFinished turns them away when the instance is gone or its
// serial differs.
void HostedEditorWindowManager::pluginInstanceEnding(uint64_t instanceSerial)
{
    std::vector<std::unique_ptr<juce::DocumentWindow>> closed;
    for (int i = static_cast<int>(mWindows.size()); --i >= 0;)
        if (mWindows[static_cast<size_t>(i)].instanceSerial == instanceSerial)
        {
            closed.push_back(std::move(mWindows[static_cast<size_t>(i)].window));
            mWindows.erase(mWindows.begin() + i);
        }
    if (!closed.empty())
        keepTimerFor();
    // Destroyed now, while the instance still exists.
    while (!closed.empty())
        closed.pop_back();
}

// Reached from the window's own close button. An unknown key closes nothing.
void HostedEditorWindowManager::closeRequested(const Key& key)
{
    std::unique_ptr<juce::DocumentWindow> window;
    for (auto it = mWindows.begin(); it != mWindows.end(); ++it)
        if (it->key.namesSameWindow(key))
        {
            window = std::move(it->window);
            mWindows.erase(it);
            break;
        }
    keepTimerFor();
    // Kept to the end: `key` can refer to the copy held by this window's callback, so it must not
    // be read once the window is gone.
    window.reset();
}

// Keeps the timer running exactly while there are windows to watch, without restarting one that
// already runs, which would put off its next tick.
void HostedEditorWindowManager::keepTimerFor()
{
    if (mWindows.empty())
        stopTimer();
    else if (!isTimerRunning())
        startTimer(sweepMs);
}

void HostedEditorWindowManager::timerCallback()
{
    sweepWindows();
}
} // namespace ovra::ui
