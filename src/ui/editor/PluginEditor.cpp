/*
 * Builds the machine's editor, connects its parts and takes them down again in an order the parts
 * depend on. The constructor creates the key map, then the main view, then the overlays that
 * borrow the main view's help model, and only then sets a size and starts the timer. While open,
 * the editor answers the overlays' questions by asking the main view through the editorseam
 * functions, turning positions into its own coordinates. Each timer tick drops stale held keys,
 * advances the overlays and reports whether work is left. The destructor cuts the outside
 * callbacks before it destroys what they reach.
 */
#include "ui/editor/PluginEditor.h"

#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "platform/LogLine.h"
#include "platform/WebBrowser.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"
#include "processor/settings/SettingsStore.h"
#include "ui/editor/EditorMainViewSeam.h"
#include "ui/editor/PluginMenuActions.h"
#include "ui/editor/WebAddressOpener.h"
#include "ui/kit/NativeKeyboardHelper.h"
#include "ui/kit/ShortcutHints.h"
#include "ui/mainview/FaceHelpContext.h"

namespace ovra::ui
{
//==============================================================================
class PluginEditor::InputWake final : public juce::MouseListener
{
public:
    // The wake object is only referenced, so it must outlive this listener; here it belongs to the
    // processor, which the editor holds by reference as well.
    explicit InputWake(ovra::ActivityWake& wake)
        : mWake(wake)
    {
    }
    void mouseDown(const juce::MouseEvent&) override { mWake.raise(); }
    void mouseDrag(const juce::MouseEvent&) override { mWake.raise(); }
    void mouseUp(const juce::MouseEvent&) override { mWake.raise(); }
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { mWake.raise(); }

private:
    ovra::ActivityWake& mWake;
};

// The header only declares InputWake, and deleting an incomplete type is undefined. Keeping the
// delete here, where the class is complete, lets other sources that see only the header handle the
// editor.
void PluginEditor::InputWakeDeleter::operator()(InputWake* wake) const
{
    delete wake;
}

juce::String PluginEditor::manualUrl()
{
    return ovra::ui::EditorOverlays::manualUrl();
}

juce::String PluginEditor::downloadPageUrl()
{
    return ovra::ui::EditorOverlays::downloadPageUrl();
}

// A processor without a news client hands on null here, which the main constructor takes as "no
// news paths".
PluginEditor::PluginEditor(ovra::PluginProcessor& processor)
    : PluginEditor(processor, processor.newsClient())
{
}

PluginEditor::PluginEditor(ovra::PluginProcessor& processor, qoru::news::NewsFeedClient* newsClient)
    : juce::AudioProcessorEditor(processor)
    , mProcessor(processor)
{
    // Web addresses go to the browser only when they are plain http(s) addresses; folders go to
    // the desktop's opener. Either way the target is one argument, never a command line.
    openUrl = [](const juce::String& address)
    {
        if (address.startsWithIgnoreCase("http://") || address.startsWithIgnoreCase("https://"))
            ovra::platform::openInWebBrowser(address.toStdString());
        else
            ovra::ui::openWebAddress(address);
    };

    // The map must be filled before the first key arrives, because machineKey uses the pointer
    // without a null check.
    mKeyboardMap = std::make_unique<ovra::ui::KeyboardMap>();
    ovra::ui::KeyboardMap::buildPhysicalKeyActions(mKeyboardMap->physicalKeyActions);
    ovra::ui::KeyboardMap::buildKeyCodeActions(mKeyboardMap->keyCodeActions);

    mMainView = std::make_unique<mainview::MachineView>(processor);
    addAndMakeVisible(*mMainView);
    // The editor fills its bounds: the window need not paint beneath it.
    setOpaque(true);

    // The standalone build has its own window menu, so only a host's window gets the menu behind
    // the header button.
    if (isPluginBuild())
        ovra::ui::editorseam::setHeaderMenuHandler(*mMainView,
                                               [this](juce::Component& anchor)
                                               {
                                                   if (mMainView != nullptr)
                                                       showPluginMenu(anchor);
                                               });

    auto& settings = processor.getSettingsStore();
    // The flag lives in the namespace, not in the editor, so opening a second editor sets it again
    // for the first one too.
    ovra::ui::shortcutHintsEnabled = static_cast<bool>(settings.get(ovra::ids::showShortcutHints));
    assignKeyHints();

    setWantsKeyboardFocus(true);
    addKeyListener(this);
    // The callback holds a bare pointer to this editor. The id is kept because the destructor
    // needs it to take the monitor off again.
    mNativeMonitorId = NativeKeyboardHelper::installNativeKeyMonitor(*this, [this](PhysicalKey key, bool down)
                                                                     { handleNativeKeyEvent(key, down); });

    // The overlays receive a reference to the main view's help model, so the main view has to
    // exist before them and be destroyed after them.
    mOverlays = std::make_unique<ovra::ui::EditorOverlays>(
        *this, *this, mMainView->getHelpModeViewModel(), settings, newsClient,
        processor.wrapperType == juce::AudioProcessor::wrapperType_AudioUnitv3);
    // The overlays look up the editor's openUrl at the moment of the call. Replacing that member
    // later therefore changes where their links go, and emptying it makes them do nothing.
    mOverlays->openUrl = [this](const juce::String& address)
    {
        if (openUrl)
            openUrl(address);
    };
    if (newsClient != nullptr)
    {
        ovra::ui::editorseam::setOnShowNews(*mMainView, [this] { showNewsOverlay(); });
        ovra::ui::editorseam::setNewsAvailable(*mMainView, true);
    }

    ovra::ui::editorseam::setOnOpenManual(*mMainView,
                                      [this]
                                      {
                                          // An empty address opens nothing, so the manual button
                                          // is then without effect.
                                          const auto address = manualUrl();
                                          if (address.isNotEmpty() && openUrl)
                                              openUrl(address);
                                      });

    // Setting a size runs resized(), which lays out both the main view and the overlays, so both
    // are built by now.
    setSize(defaultWidth, defaultHeight);
    setResizable(true, true);
    setResizeLimits(minWidth, minHeight, maxWidth, maxHeight);
    // setResizable is what creates the corner, so the grip's look can only be set after it.
    if (resizableCorner != nullptr)
        resizableCorner->setLookAndFeel(&mCornerLook);

    if (isPluginBuild())
    {
        // A stored 0 means that no size was saved, and both values must be positive to count. The
        // limits are applied again on reading: a stored 300 x 2000 becomes 560 x 1678.
        const int width = settings.get(ovra::ids::pluginEditorWidth);
        const int height = settings.get(ovra::ids::pluginEditorHeight);
        if (width > 0 && height > 0)
            setSize(juce::jlimit(minWidth, maxWidth, width), juce::jlimit(minHeight, maxHeight, height));
    }

    mOverlays->refreshUpdateNotice();
    startTimer(timerMs);
    mInputWake.reset(new InputWake(processor.getActivityWake()));
    // The true asks for the mouse events of all nested children as well; without it a click on a
    // pad or button would not wake anything.
    addMouseListener(mInputWake.get(), true);
    mTick.attach(&processor.getActivityWake());
}

PluginEditor::~PluginEditor()
{
    // The corner belongs to the base class and outlives mCornerLook, a member of this class, so it
    // must stop using the look before the members are destroyed.
    if (resizableCorner != nullptr)
        resizableCorner->setLookAndFeel(nullptr);
    mTick.attach(nullptr);
    removeMouseListener(mInputWake.get());
    stopTimer();
    // Keys still down when the window closes would never get their release. This has to come while
    // the main view exists, since the releases go to its buttons and pads.
    releaseAllHeldKeys();
    // An editor that never got a size stores nothing, which keeps the last good size for the next
    // opening.
    if (isPluginBuild() && getWidth() > 0 && getHeight() > 0)
    {
        auto& settings = mProcessor.getSettingsStore();
        settings.set(ovra::ids::pluginEditorWidth, getWidth());
        settings.set(ovra::ids::pluginEditorHeight, getHeight());
    }
    NativeKeyboardHelper::removeNativeKeyMonitor(mNativeMonitorId);
    removeKeyListener(this);
    // Undoes the registration made in parentHierarchyChanged; the window would otherwise keep a
    // pointer to a destroyed listener.
    if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
        top->removeKeyListener(this);
    // The handler set in the constructor captures this editor, so it is emptied before teardown
    // goes on.
    if (mMainView != nullptr)
        ovra::ui::editorseam::setHeaderMenuHandler(*mMainView, {});
    mProcessor.editorClosing();
    // The base class's destructor expects that the processor no longer counts this editor as its
    // active one.
    processor.editorBeingDeleted(this);
    // The overlays go first because they still refer to the main view's help model.
    mOverlays.reset();
    mMainView.reset();
    mKeyboardMap.reset();
}

bool PluginEditor::isPluginBuild() const
{
    // Everything that is not the standalone wrapper counts as a plug-in, the undefined wrapper
    // type included.
    return mProcessor.wrapperType != juce::AudioProcessor::wrapperType_Standalone;
}

// The key numbers must agree with those polled in machineKey and those handled in
// handleNativeKeyEvent, or a button shows a key that does not press it. The digits follow the
// keyboard's row: 1 has index 30, 9 has 38, and 0 comes last with 39.
void PluginEditor::assignKeyHints()
{
    if (mMainView == nullptr)
        return;
    auto& face = mMainView->faceplate();
    auto& top = face.top();
    auto& bottom = face.bottom();
    const auto give = [](ButtonComponent& button, PhysicalKey key) { button.keyHint.key = key; };
    for (int i = 0; i < 4; ++i)
        give(top.menus().menuKey(i).button, 10 + i);
    for (int i = 0; i < 8; ++i)
        give(top.programming().button(i), 20 + i);
    give(top.programming().songSegmentButton(), 47);
    give(top.masterControl().tempoKey(), 41);
    give(top.masterControl().leftKey(), 48);
    give(top.masterControl().rightKey(), 49);
    give(top.masterControl().enterKey(), 43);
    give(top.masterControl().numpadButton(0), 39);
    for (int digit = 1; digit <= 9; ++digit)
        give(top.masterControl().numpadButton(digit), 29 + digit);
    give(top.performance().modeButton(), 65);
    give(bottom.bankSelector().bankButton(), 63);
    give(bottom.runStopKey(), 42);
    give(bottom.recEditKey(), 64);
    give(bottom.tapRepeatKey(), 66);
    // The pad grid gives its pads their keys itself.
}

//==============================================================================
void PluginEditor::parentHierarchyChanged()
{
    // Keys pressed while the focus is elsewhere in the window reach the editor through this
    // registration. When the editor is itself the top component it already listens to itself.
    // Registering twice on one component has no further effect.
    if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
        top->addKeyListener(this);
    // The key monitor hears the keys of the window the editor is in now.
    NativeKeyboardHelper::monitorWindowsChanged();
}

void PluginEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}

void PluginEditor::resized()
{
    if (mMainView != nullptr)
    {
        // The orientation is set before the bounds, so the layout that the new bounds cause
        // already uses it. A square window counts as landscape: 700 x 700 is not taller than wide.
        mMainView->setPortraitLayout(getHeight() > getWidth());
        mMainView->setBounds(getLocalBounds());
    }
    if (mOverlays != nullptr)
        mOverlays->editorResized();
}

// The overlays are used without a null check, which holds because the timer starts after they are
// built and stops before they are reset.
void PluginEditor::timerCallback()
{
    // Keys held while something took the keyboard must not stay down.
    if (anyKeyHeld() && isKeyboardInputBlocked())
        releaseAllHeldKeys();
    mOverlays->tick();
    mTick.tickEnded(tickHasWork());
}

// An overlay set without an update source counts as decided, since no result can arrive; with a
// source, state 0 means that the result is still open.
bool PluginEditor::tickHasWork()
{
    const bool introSeen = static_cast<bool>(mProcessor.getSettingsStore().get(ovra::ids::helpIntroSeen));
    const bool updateDecided = !mOverlays->updateSource || mOverlays->updateSource().state != 0;
    return anyKeyHeld() || !introSeen || !updateDecided || getHelpModeViewModel().isHelpMode();
}

//==============================================================================
bool PluginEditor::isMixerDeskVisible()
{
    return mMainView != nullptr && ovra::ui::editorseam::isMixerDeskVisible(*mMainView);
}

bool PluginEditor::isFullScreenViewOpen() const
{
    return mMainView != nullptr && ovra::ui::editorseam::isFullScreenViewOpen(*mMainView);
}

bool PluginEditor::isNewsOverlayVisible() const
{
    const auto* news = mOverlays != nullptr ? mOverlays->newsOverlay() : nullptr;
    return news != nullptr && news->isVisible();
}

// Differs from isKeyboardInputBlocked in that a focused text field does not count. It only asks
// whether something lies in front of the machine.
bool PluginEditor::isForegroundPanelOpen() const
{
    return isNewsOverlayVisible() || juce::Component::getCurrentlyModalComponent(0) != nullptr ||
           (mMainView != nullptr && ovra::ui::editorseam::isModalDialogShowing(*mMainView));
}

bool PluginEditor::isKeyboardInputBlocked() const
{
    // A text field blocks the machine keys only while it can really be typed into: one that is
    // read-only, disabled or not showing lets them through.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (auto* text = dynamic_cast<juce::TextEditor*>(focused))
            if (!text->isReadOnly() && text->isEnabled() && text->isShowing())
                return true;
    // Asking for the manager without creating it keeps this frequent query from bringing one to
    // life.
    if (auto* manager = juce::ModalComponentManager::getInstanceWithoutCreating())
        if (manager->getNumModalComponents() > 0 && juce::Component::getCurrentlyModalComponent(0) != nullptr)
            return true;
    return isNewsOverlayVisible() ||
           (mMainView != nullptr && ovra::ui::editorseam::isModalDialogShowing(*mMainView));
}

//==============================================================================
bool PluginEditor::isModalDialogShowing()
{
    return mMainView != nullptr && ovra::ui::editorseam::isModalDialogShowing(*mMainView);
}

juce::Rectangle<float> PluginEditor::machineArea()
{
    if (mMainView == nullptr)
        return {};
    // The area comes in the main view's coordinates, while the overlays are laid out in the
    // editor's, hence the shift by the view's position.
    return ovra::ui::editorseam::machineArea(*mMainView)
        .translated((float)mMainView->getX(), (float)mMainView->getY());
}

std::optional<int> PluginEditor::footerTop()
{
    if (mMainView == nullptr)
        return std::nullopt;
    return ovra::ui::editorseam::footerTop(*mMainView) + mMainView->getY();
}

bool PluginEditor::isPortraitFullCover()
{
    return mMainView != nullptr && ovra::ui::editorseam::isPortraitEnabled(*mMainView) &&
           mProcessor.wrapperType != juce::AudioProcessor::wrapperType_AudioUnitv3;
}

std::vector<juce::Rectangle<int>> PluginEditor::cardsShown()
{
    std::vector<juce::Rectangle<int>> cards;
    // getLocalArea converts each card from the main view's coordinates to the editor's, as the
    // overlays need.
    if (mMainView != nullptr)
        for (const auto& card : ovra::ui::editorseam::cardsShown(*mMainView))
            cards.push_back(getLocalArea(mMainView.get(), card));
    return cards;
}

juce::Component* PluginEditor::helpIntroAnchor()
{
    return mMainView != nullptr ? ovra::ui::editorseam::helpIntroAnchor(*mMainView) : nullptr;
}

ovra::ui::help::HelpContext PluginEditor::helpContext()
{
    // The first matching view wins: settings, then the grid, then the song views. The two queries
    // say "none" differently: the grid gives a negative number, so 0 is a valid answer there,
    // while the song views give 0. When nothing matches, openView stays as faceHelpContext left
    // it.
    auto context = ovra::ui::mainview::faceHelpContext(mMainView != nullptr ? &mMainView->faceplate() : nullptr,
                                               mProcessor.getPadManager(), mProcessor.getRecorder());
    // The settings screen is the first of the full views the help texts tell apart.
    if (mMainView != nullptr && ovra::ui::editorseam::isSettingsViewVisible(*mMainView))
        context.openView = 13;
    else if (const int grid = mMainView != nullptr ? ovra::ui::editorseam::drumGridHelpView(*mMainView) : -1; grid >= 0)
        context.openView = grid;
    else if (const int song = mMainView != nullptr ? mMainView->songViewHelpContext() : 0; song != 0)
        context.openView = song;
    return context;
}

void PluginEditor::showNewsOverlay()
{
    if (mOverlays != nullptr)
        mOverlays->showNewsOverlay();
}
} // namespace ovra::ui

//==============================================================================
namespace ovra::ui
{
void installMachineEditor()
{
    // The one-argument constructor is chosen, so an editor made this way uses its own processor's
    // news client. The factory captures nothing and so keeps no state between editors.
    PluginProcessor::setEditorFactory([](PluginProcessor& processor) -> juce::AudioProcessorEditor*
                                      { return new PluginEditor(processor); });
}
} // namespace ovra::ui
