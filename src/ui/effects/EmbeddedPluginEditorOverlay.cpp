/*
 * Shows a hosted plug-in's editor over its parent, under a header with title, help toggle and Done
 * button. Opening has two steps: open() checks for a loaded instance and passes a callback to
 * whenEditorMayOpen, and that callback reaches showEditor() only if the request and the instance
 * are still current. While the editor shows, a timer and the instance-end notice watch the
 * instance, and both lead to close(). The instance serial ties these paths together.
 */
#include "ui/effects/EmbeddedPluginEditorOverlay.h"

#include "hosting/IEditableHostedPlugin.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
const juce::Colour overlayBackground{0xFF1A1A1A};
const juce::Colour overlayHeader{0xFF2A2A2A};
const juce::Colour overlayTitle{0xFFE8E8E8};
} // namespace

EmbeddedPluginEditorOverlay::EmbeddedPluginEditorOverlay()
    : mAlive(std::make_shared<std::atomic<bool>>(true))
{
    mTitleLabel.setColour(juce::Label::textColourId, overlayTitle);
    mTitleLabel.setJustificationType(juce::Justification::centredLeft);
    mTitleLabel.setInterceptsMouseClicks(false, false);
    mDoneButton.setComponentID("view.close");
    mDoneButton.onClick = [this] { close(); };
    addAndMakeVisible(mTitleLabel);
    addAndMakeVisible(mDoneButton);
    addAndMakeVisible(mHelpToggle);
    mViewport.setScrollBarsShown(true, true);
    // False keeps ownership here: mHolder is a member, so the viewport must not delete it.
    mViewport.setViewedComponent(&mHolder, false);
    addAndMakeVisible(mViewport);
    // An editor may resize itself at any time; the holder reports it and the editor is centred
    // again.
    mHolder.mOnChildBoundsChanged = [this] { layoutEditor(); };
    setInterceptsMouseClicks(true, true);
    setVisible(false);
}

EmbeddedPluginEditorOverlay::~EmbeddedPluginEditorOverlay()
{
    // Pending open callbacks hold only a weak reference to this flag and test it before they touch
    // the overlay.
    mAlive->store(false);
    stopTimer();
    setInstanceEnds(nullptr);
    // Cleared before the editor is removed, so that no layout runs during teardown.
    mHolder.mOnChildBoundsChanged = nullptr;
    if (mEditor != nullptr)
    {
        mHolder.removeChildComponent(mEditor.get());
        deleteHostedEditor(mEditor);
    }
    mViewport.setViewedComponent(nullptr, false);
}

// The notice is held as a raw pointer and used again to unregister, so it must be replaced or set
// to null here before it is destroyed.
void EmbeddedPluginEditorOverlay::setInstanceEnds(hosted::InstanceEndNotice* notice)
{
    if (mInstanceEnds != nullptr)
        mInstanceEnds->removeListener(this);
    mInstanceEnds = notice;
    if (mInstanceEnds != nullptr)
        mInstanceEnds->addListener(this);
}

//==============================================================================
void EmbeddedPluginEditorOverlay::open(std::function<IEditableHostedPlugin*()> pluginProvider,
                                       const juce::String& pluginName, std::function<double()> sampleRateProvider)
{
    // Closing first means that a failed open leaves the overlay hidden; it also fires mOnClosed if
    // an editor was showing.
    close();
    auto* plugin = pluginProvider ? pluginProvider() : nullptr;
    auto* instance = plugin != nullptr && plugin->hasInstance() ? plugin->getInstanceIfLoaded() : nullptr;
    if (instance == nullptr)
        return;
    mPluginProvider = std::move(pluginProvider);
    mPluginName = pluginName;
    mSampleRateProvider = std::move(sampleRateProvider);

    // Identifies this attempt. If mOpening was 4, close() above made it 5 and this request is 6; a
    // later close() makes it 7, and the callback for 6 then does nothing.
    const int request = ++mOpening;
    const auto serial = plugin->getInstanceSerial();
    auto* overlay = this;
    std::weak_ptr<std::atomic<bool>> alive = mAlive;
    whenEditorMayOpen(mEditorTrials, *instance, mAlive,
                      [overlay, alive, request, serial](HostedEditorKind kind)
                      {
                          const auto flag = alive.lock();
                          if (flag == nullptr || !flag->load() || request != overlay->mOpening)
                              return;
                          // The plug-in is asked for again because it may have gone or been
                          // reloaded since open(); a different serial means another instance, for
                          // which this kind was not determined.
                          auto* current = overlay->mPluginProvider ? overlay->mPluginProvider() : nullptr;
                          if (current != nullptr && current->getInstanceSerial() == serial)
                              overlay->showEditor(*current, kind);
                      });
}

void EmbeddedPluginEditorOverlay::showEditor(IEditableHostedPlugin& plugin, HostedEditorKind kind)
{
    auto* instance = plugin.getInstanceIfLoaded();
    if (instance == nullptr)
        return;
    auto editor = makeGuardedEditor(*instance, kind);
    if (editor == nullptr)
        return;
    mEditor = std::move(editor);
    mShownInstance = instance;
    mShownSerial = plugin.getInstanceSerial();
    mHolder.addAndMakeVisible(*mEditor);
    mIsOpen = true;
    setVisible(true);
    toFront(false);
    refreshTitle();
    resized();
    startTimer(checkMs);
}

void EmbeddedPluginEditorOverlay::close()
{
    ++mOpening; // a trial still running opens nothing
    stopTimer();
    // Remembered so that mOnClosed fires only when an editor was really showing, not for the
    // close() at the start of each open(). It runs last, when the state is already reset.
    const bool wasOpen = mIsOpen;
    mIsOpen = false;
    if (mEditor != nullptr)
    {
        mHolder.removeChildComponent(mEditor.get());
        deleteHostedEditor(mEditor);
    }
    mShownInstance = nullptr;
    mShownSerial = 0;
    setVisible(false);
    if (wasOpen && mOnClosed)
        mOnClosed();
}

void EmbeddedPluginEditorOverlay::checkPluginStillLoaded()
{
    if (!mIsOpen)
        return;
    // Both pointer and serial must match, since a new instance can be allocated at the address of
    // a freed one.
    if (auto* plugin = mPluginProvider ? mPluginProvider() : nullptr)
        if (plugin->hasInstance())
            if (auto* instance = plugin->getInstanceIfLoaded();
                instance != nullptr && instance == mShownInstance && plugin->getInstanceSerial() == mShownSerial)
            {
                refreshTitle();
                return;
            }
    close();
}

void EmbeddedPluginEditorOverlay::pluginInstanceEnding(uint64_t instanceSerial)
{
    // Closes within the notification instead of waiting for the next timer tick, so the editor is
    // removed before this call returns.
    if (mIsOpen && instanceSerial == mShownSerial)
        close();
}

void EmbeddedPluginEditorOverlay::timerCallback()
{
    checkPluginStillLoaded();
}

//==============================================================================
void EmbeddedPluginEditorOverlay::refreshTitle()
{
    auto title = mPluginName;
    if (auto* plugin = mPluginProvider ? mPluginProvider() : nullptr)
        title += latencySuffix(plugin->getLatencySamples());
    mTitleLabel.setText(title, juce::dontSendNotification);
}

juce::String EmbeddedPluginEditorOverlay::latencySuffix(int samples) const
{
    if (samples <= 0)
        return {};
    const double rate = mSampleRateProvider ? mSampleRateProvider() : 44100.0;
    // Written as a negation so that NaN is caught along with zero and negative rates.
    if (!(rate > 0.0))
        return "  (latency " + juce::String(samples) + " smp)";
    // 512 samples at 48000 Hz are 10.67 ms and show as 11 ms; 20 samples at 44100 Hz round to 0
    // and are shown in samples instead.
    const auto ms = static_cast<int>(std::round(static_cast<double>(samples) * 1000.0 / rate));
    if (ms <= 0)
        return "  (latency " + juce::String(samples) + " smp)";
    return "  (latency " + juce::String(ms) + " ms)";
}

//==============================================================================
void EmbeddedPluginEditorOverlay::paint(juce::Graphics& g)
{
    g.fillAll(overlayBackground);
    g.setColour(overlayHeader);
    g.fillRect(0, 0, getWidth(), std::min(getHeight(), headerHeight));
}

void EmbeddedPluginEditorOverlay::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int header = std::min(h, headerHeight);
    // Space is given out from the right: button, help toggle, then title. At width 400 the button
    // starts at 310 and is 84 wide, the toggle starts at 272, and the title gets 252. In a narrow
    // overlay the title shrinks to zero first.
    const int b = std::min(w, 96);
    mDoneButton.setBounds(w - b + 6, 6, std::max(b - 12, 0), std::max(header - 12, 0));
    const int t = std::min(w - b, 32);
    mHelpToggle.setBounds(w - b - t, 6, std::max(t, 0), std::max(header - 12, 0));
    mTitleLabel.setBounds(10, 0, std::max(w - b - t - 20, 0), header);
    mViewport.setBounds(0, header, w, h - header);
    layoutEditor();
}

void EmbeddedPluginEditorOverlay::layoutEditor()
{
    if (mEditor == nullptr)
        return;
    const int ew = mEditor->getWidth();
    const int eh = mEditor->getHeight();
    const int ewp = std::max(ew, 1);
    const int ehp = std::max(eh, 1);
    // The visible size leaves out the scroll bars; the full viewport size stands in while it is
    // zero.
    const int vw = mViewport.getMaximumVisibleWidth() > 0 ? mViewport.getMaximumVisibleWidth() : mViewport.getWidth();
    const int vh = mViewport.getMaximumVisibleHeight() > 0 ? mViewport.getMaximumVisibleHeight() : mViewport.getHeight();
    // The holder is at least as large as the view, so a small editor is centred and a large one
    // scrolls. With a view of 800 x 600 and an editor of 500 x 700, the holder is 800 x 700 and
    // the editor sits at (150, 0).
    const int holderWidth = std::max(vw, ewp);
    const int holderHeight = std::max(vh, ehp);
    if (mHolder.getWidth() != holderWidth || mHolder.getHeight() != holderHeight)
        mHolder.setSize(holderWidth, holderHeight);
    // Keeps the editor's own size and only moves it. A repeated pass computes the same bounds, so
    // a layout triggered by this move settles.
    mEditor->setBounds((holderWidth - ewp) / 2, (holderHeight - ehp) / 2, ew, eh);
}

HelpTarget EmbeddedPluginEditorOverlay::helpTargetAt(juce::Point<int> point) const
{
    // Only the title is answered for here; elsewhere the target is empty.
    if (mTitleLabel.getBounds().contains(point))
        return {"plugin-editor.title", mTitleLabel.getBounds()};
    return {};
}
} // namespace ovra::ui
