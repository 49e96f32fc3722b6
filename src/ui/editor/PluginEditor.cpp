#include "ui/editor/PluginEditor.h"

#include "framework/KestrowPalette.h"
#include "model/Identifiers.h"
#include "platform/LogLine.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "ui/editor/EditorMainViewSeam.h"
#include "ui/editor/NativeKeyboardHelper.h"
#include "ui/editor/PluginMenuActions.h"
#include "ui/editor/WebAddressOpener.h"
#include "ui/face/ShortcutHints.h"

namespace
{
// The maker's site; the manual and the download page live under it.
constexpr const char* makerSiteAddress = "https://www.velmor-systems.com/";

EditorNewsClient* newsClientOf(ovra::PluginProcessor&)
{
    // The processor has no news client yet: the editor then offers no news.
    return nullptr;
}
} // namespace

//==============================================================================
PluginEditor::NewsBackdrop::NewsBackdrop()
{
    setAccessible(false);
}

void PluginEditor::NewsBackdrop::paint(juce::Graphics& g)
{
    g.fillAll(qoru::ui::palette::background);
}

//==============================================================================
juce::String PluginEditor::manualUrl()
{
    return ovra::update::joinUrl(makerSiteAddress, "/en/manuals/ovra/");
}

juce::String PluginEditor::downloadPageUrl()
{
    return ovra::update::joinUrl(makerSiteAddress, "/en/downloads");
}

PluginEditor::PluginEditor(ovra::PluginProcessor& processor)
    : PluginEditor(processor, newsClientOf(processor))
{
}

PluginEditor::PluginEditor(ovra::PluginProcessor& processor, EditorNewsClient* newsClient)
    : juce::AudioProcessorEditor(processor)
    , mProcessor(processor)
    , mUpdateNotice(
          makeUpdateNoticeViewModel(processor.wrapperType == juce::AudioProcessor::wrapperType_AudioUnitv3))
    , mUpdateBar(
          [this]
          {
              const auto link = mUpdateNotice->link();
              if (link.isNotEmpty() && openUrl)
                  openUrl(link);
          },
          [this] { mUpdateNotice->dismiss(); })
    , mNewsClient(newsClient)
{
    openUrl = [](const juce::String& address) { ovra::ui::openWebAddress(address); };

    mKeyboardMap = std::make_unique<ovra::KeyboardMap>();
    ovra::KeyboardMap::buildPhysicalKeyActions(mKeyboardMap->physicalKeyActions);
    ovra::KeyboardMap::buildKeyCodeActions(mKeyboardMap->keyCodeActions);

    mMainView = std::make_unique<MachineView>(processor);
    addAndMakeVisible(*mMainView);

    if (isPluginBuild())
        ovra::editorseam::setHeaderMenuHandler(*mMainView,
                                               [this](juce::Component& anchor)
                                               {
                                                   if (mMainView != nullptr)
                                                       showPluginMenu(anchor);
                                               });

    auto& settings = processor.getSettingsStore();
    ovra::ui::shortcutHintsEnabled = static_cast<bool>(settings.get(ovra::ids::showShortcutHints));
    assignKeyHints();

    setWantsKeyboardFocus(true);
    addKeyListener(this);
    mNativeMonitorId = NativeKeyboardHelper::installNativeKeyMonitor(*this, [this](PhysicalKey key, bool down)
                                                                     { handleNativeKeyEvent(key, down); });

    mUpdateBar.setDismissText("Dismiss");
    mUpdateBar.setFocusRingEnabled(true);
    addChildComponent(mUpdateBar);

    mHelpBubbles = std::make_unique<EditorHelpBubbles>(mHelpMode);
    mHelpBubbles->onIntroDismissed = [this] { dismissHelpIntroAsSeen(); };
    mHelpBubbles->onOpenManual = [this]
    {
        const auto address = manualUrl();
        if (address.isNotEmpty() && openUrl)
            openUrl(address);
    };
    addAndMakeVisible(*mHelpBubbles);
    mHelpMode.addChangeListener(this);
    mHelpIntroHooks = makeHelpIntroHooks();

    mUpdateNotice->addListener(this);

    if (mNewsClient != nullptr)
    {
        mNewsOverlay =
            std::make_unique<EditorNewsOverlay>(*mNewsClient,
                                                [this]
                                                {
                                                    layoutOverlays();
                                                    if (mMainView != nullptr && mMainView->isShowing())
                                                        mMainView->grabKeyboardFocus();
                                                });
        mNewsOverlay->mShowFocusOutline = true;
        mNewsOverlay->repaint();
        addChildComponent(mNewsBackdrop);
        addChildComponent(*mNewsOverlay);
        ovra::editorseam::setOnShowNews(*mMainView, [this] { showNewsOverlay(); });
        ovra::editorseam::setNewsAvailable(*mMainView, true);
    }

    ovra::editorseam::setOnOpenManual(*mMainView,
                                      [this]
                                      {
                                          const auto address = manualUrl();
                                          if (address.isNotEmpty() && openUrl)
                                              openUrl(address);
                                      });

    if (mNewsOverlay != nullptr)
        mNewsOverlay->addComponentListener(this);

    setSize(defaultWidth, defaultHeight);
    setResizable(true, true);
    setResizeLimits(minWidth, minHeight, maxWidth, maxHeight);

    if (isPluginBuild())
    {
        const int width = settings.get(ovra::ids::pluginEditorWidth);
        const int height = settings.get(ovra::ids::pluginEditorHeight);
        if (width > 0 && height > 0)
            setSize(juce::jlimit(minWidth, maxWidth, width), juce::jlimit(minHeight, maxHeight, height));
    }

    refreshUpdateNotice();
    startTimer(timerMs);
}

PluginEditor::~PluginEditor()
{
    stopTimer();
    releaseAllHeldKeys();
    if (isPluginBuild() && getWidth() > 0 && getHeight() > 0)
    {
        auto& settings = mProcessor.getSettingsStore();
        settings.set(ovra::ids::pluginEditorWidth, getWidth());
        settings.set(ovra::ids::pluginEditorHeight, getHeight());
    }
    mUpdateNotice->removeListener(this);
    mHelpMode.removeChangeListener(this);
    mHelpIntroHooks = {};
    if (mNewsOverlay != nullptr)
        mNewsOverlay->removeComponentListener(this);
    NativeKeyboardHelper::removeNativeKeyMonitor(mNativeMonitorId);
    removeKeyListener(this);
    if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
        top->removeKeyListener(this);
    if (mMainView != nullptr)
        ovra::editorseam::setHeaderMenuHandler(*mMainView, {});
    processor.editorBeingDeleted(this);
    mHelpBubbles.reset();
    mMainView.reset();
    mKeyboardMap.reset();
    mNewsOverlay.reset();
}

bool PluginEditor::isPluginBuild() const
{
    return mProcessor.wrapperType != juce::AudioProcessor::wrapperType_Standalone;
}

std::unique_ptr<ovra::update::UpdateNoticeViewModel> PluginEditor::makeUpdateNoticeViewModel(bool auv3)
{
    ovra::update::UpdateNoticeViewModel::Options options;
    options.suppressed = auv3;
    options.readDismissedVersion = [this]
    { return mProcessor.getSettingsStore().get(ovra::ids::updateDismissedVersion).toString(); };
    options.storeDismissedVersion = [this](const juce::String& version)
    { mProcessor.getSettingsStore().set(ovra::ids::updateDismissedVersion, version); };
    options.downloadUrl = downloadPageUrl();
    return std::make_unique<ovra::update::UpdateNoticeViewModel>(std::move(options));
}

PluginEditor::HelpIntroHooks PluginEditor::makeHelpIntroHooks()
{
    HelpIntroHooks hooks;
    hooks.isIntroSeen = [this]
    { return static_cast<bool>(mProcessor.getSettingsStore().get(ovra::ids::helpIntroSeen)); };
    hooks.markIntroSeen = [this] { mProcessor.getSettingsStore().set(ovra::ids::helpIntroSeen, true); };
    hooks.showIntro = [this]
    {
        if (mMainView == nullptr || mHelpBubbles == nullptr)
            return false;
        auto* anchor = ovra::editorseam::helpIntroAnchor(*mMainView);
        const int wording = anchor != nullptr && anchor->getComponentID() == "viewsButton" ? 2 : 0;
        return mHelpBubbles->showIntro(anchor, manualUrl().isNotEmpty(), wording);
    };
    hooks.hideIntro = [this]
    {
        if (mHelpBubbles != nullptr)
            mHelpBubbles->hideIntro();
    };
    return hooks;
}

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
    for (int pad = 0; pad < 8; ++pad)
        give(bottom.padGrid().pad(pad), pad);
}

//==============================================================================
void PluginEditor::parentHierarchyChanged()
{
    if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
        top->addKeyListener(this);
}

void PluginEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(backgroundColour));
}

void PluginEditor::resized()
{
    if (mMainView != nullptr)
    {
        mMainView->setPortraitLayout(getHeight() > getWidth());
        mMainView->setBounds(getLocalBounds());
    }
    if (mHelpBubbles != nullptr)
        mHelpBubbles->setBounds(getLocalBounds());
    layoutOverlays();
}

void PluginEditor::timerCallback()
{
    // Keys held while something took the keyboard must not stay down.
    if (anyKeyHeld() && isKeyboardInputBlocked())
        releaseAllHeldKeys();
    refreshUpdateNotice();
    updateHelpBubbles();
}

//==============================================================================
bool PluginEditor::isMixerDeskVisible() const
{
    return mMainView != nullptr && ovra::editorseam::isMixerDeskVisible(*mMainView);
}

bool PluginEditor::isFullScreenViewOpen() const
{
    return mMainView != nullptr && ovra::editorseam::isFullScreenViewOpen(*mMainView);
}

bool PluginEditor::isNewsOverlayVisible() const
{
    return mNewsOverlay != nullptr && mNewsOverlay->isVisible();
}

bool PluginEditor::isForegroundPanelOpen() const
{
    return isNewsOverlayVisible() || juce::Component::getCurrentlyModalComponent(0) != nullptr ||
           (mMainView != nullptr && ovra::editorseam::isModalDialogShowing(*mMainView));
}

bool PluginEditor::isNewsAutoShowBlocked() const
{
    return juce::Component::getCurrentlyModalComponent(0) != nullptr || isFullScreenViewOpen() ||
           isMixerDeskVisible();
}

bool PluginEditor::isKeyboardInputBlocked() const
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (auto* text = dynamic_cast<juce::TextEditor*>(focused))
            if (!text->isReadOnly() && text->isEnabled() && text->isShowing())
                return true;
    if (auto* manager = juce::ModalComponentManager::getInstanceWithoutCreating())
        if (manager->getNumModalComponents() > 0 && juce::Component::getCurrentlyModalComponent(0) != nullptr)
            return true;
    return isNewsOverlayVisible() ||
           (mMainView != nullptr && ovra::editorseam::isModalDialogShowing(*mMainView));
}

bool PluginEditor::isFullCoverNews() const
{
    return mMainView != nullptr && ovra::editorseam::isPortraitEnabled(*mMainView) &&
           mProcessor.wrapperType != juce::AudioProcessor::wrapperType_AudioUnitv3;
}

//==============================================================================
void PluginEditor::refreshUpdateNotice()
{
    const bool offered = ovra::editorseam::sUpdateState.load(std::memory_order_acquire) == 2;
    ovra::update::UpdateInfo info;
    info.available = offered;
    if (const auto* offer = ovra::editorseam::sUpdateOffer.load(std::memory_order_acquire))
    {
        info.version = offer->version;
        info.url = offer->link;
    }
    mUpdateNotice->info = info;
    mUpdateNotice->refresh();
    layoutOverlays();
}

void PluginEditor::updateNoticeChanged()
{
    const bool visible = mUpdateNotice->isVisible();
    if (visible)
    {
        mUpdateBar.setMessage(mUpdateNotice->text());
        const auto label = mUpdateNotice->buttonText();
        if (label.isNotEmpty())
        {
            mUpdateBar.setActionText(label);
            mUpdateBar.setActionVisible(true);
        }
        else
        {
            mUpdateBar.setActionVisible(false);
        }
        mUpdateBar.setActionEnabled(mUpdateNotice->link().isNotEmpty());
    }
    mUpdateNoticeShown = visible;
    layoutOverlays();
}

void PluginEditor::layoutOverlays()
{
    if (mMainView == nullptr)
        return;
    auto& view = *mMainView;

    if (!isFullScreenViewOpen() && !isMixerDeskVisible() && mUpdateNoticeShown)
    {
        const auto area = ovra::editorseam::machineArea(view);
        const int x = (int)std::floor(area.getX());
        const int width = (int)std::ceil(area.getRight()) - x;
        const int y = ovra::editorseam::footerTop(view) + view.getY();
        mUpdateBar.setBounds(x + view.getX(), y - EditorUpdateBar::barHeight, width,
                             EditorUpdateBar::barHeight);
        mUpdateBar.setVisible(true);
        if (mUpdateNotice->hasUnannouncedNotice())
        {
            if (mUpdateBar.message().isNotEmpty())
                if (auto* handler = mUpdateBar.getAccessibilityHandler())
                    handler->postAnnouncement(mUpdateBar.message(),
                                              juce::AccessibilityHandler::AnnouncementPriority::low);
            mUpdateNotice->markAnnounced();
        }
    }
    else
    {
        mUpdateBar.setVisible(false);
    }

    if (mNewsOverlay != nullptr)
    {
        const bool fullCover = isFullCoverNews();
        mNewsOverlay->setHeaderMetrics(fullCover, fullCover ? 48 : 0);
        if (fullCover)
        {
            mNewsOverlay->setBounds(getLocalBounds());
            mNewsBackdrop.setBounds(getLocalBounds());
            mNewsBackdrop.setVisible(mNewsOverlay->isVisible());
        }
        else
        {
            mNewsOverlay->setBounds(ovra::editorseam::machineArea(view).getSmallestIntegerContainer());
            mNewsBackdrop.setVisible(false);
        }
    }

    syncOverlayAccessibility();

    if (!mNewsAutoShown && mNewsOverlay != nullptr && !mNewsOverlay->isVisible() && mNewsClient != nullptr)
    {
        bool unread = false;
        {
            const std::lock_guard<std::mutex> guard(mNewsClient->lock);
            if (!mNewsClient->feedLoaded)
                return;
            for (const auto& item : mNewsClient->items)
                unread = unread || mNewsClient->readIds.count(item.id) == 0;
        }
        if (!unread)
            mNewsAutoShown = true;
        else if (!isNewsAutoShowBlocked())
        {
            mNewsAutoShown = true;
            showNewsOverlay();
        }
    }
}

void PluginEditor::syncOverlayAccessibility()
{
    juce::Component* blocking = nullptr;
    if (mNewsOverlay != nullptr && mNewsOverlay->isVisible() && mNewsOverlay->getParentComponent() == this &&
        isFullCoverNews())
        blocking = mNewsOverlay.get();

    std::erase_if(mAccessibilityHidden,
                  [&](const juce::Component::SafePointer<juce::Component>& hidden)
                  {
                      auto* child = hidden.getComponent();
                      if (child == nullptr)
                          return true;
                      if (blocking == nullptr || child == blocking || child->getParentComponent() != this)
                      {
                          child->setAccessible(true);
                          return true;
                      }
                      return false;
                  });
    if (blocking == nullptr)
        return;
    for (auto* child : getChildren())
    {
        if (child == blocking || !child->isAccessible())
            continue;
        child->setAccessible(false);
        mAccessibilityHidden.emplace_back(child);
    }
}

void PluginEditor::showNewsOverlay()
{
    if (mNewsOverlay == nullptr || mMainView == nullptr)
        return;
    mNewsOverlay->setBounds(ovra::editorseam::machineArea(*mMainView).getSmallestIntegerContainer());
    if (mNewsClient != nullptr)
        mNewsClient->markAllRead();
    mNewsOverlay->rebuildRows();
    mNewsOverlay->setVisible(true);
    mNewsOverlay->startRefreshTimer();
    if (mNewsOverlay->closeButton.isShowing())
        mNewsOverlay->closeButton.grabKeyboardFocus();
    layoutOverlays();
}

void PluginEditor::componentVisibilityChanged(juce::Component&)
{
    syncOverlayAccessibility();
}

//==============================================================================
void PluginEditor::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &mHelpMode)
        helpModeChanged(mHelpMode.isHelpModeOn());
}

void PluginEditor::helpModeChanged(bool)
{
    dismissHelpIntroAsSeen();
}

void PluginEditor::dismissHelpIntroAsSeen()
{
    if (!mHelpIntroShowing)
        return;
    mHelpIntroShowing = false;
    if (mHelpIntroHooks.hideIntro)
        mHelpIntroHooks.hideIntro();
    if (mHelpIntroHooks.markIntroSeen)
        mHelpIntroHooks.markIntroSeen();
}

void PluginEditor::updateHelpBubbles()
{
    if (mHelpBubbles == nullptr || mMainView == nullptr)
        return;
    const bool modal = juce::Component::getCurrentlyModalComponent(0) != nullptr;
    const bool dialog = ovra::editorseam::isModalDialogShowing(*mMainView);
    mHelpBubbles->setSuppressed(isNewsOverlayVisible() || modal || dialog);
    mHelpBubbles->refresh();

    auto* anchor = ovra::editorseam::helpIntroAnchor(*mMainView);
    const bool stale = mHelpIntroShowing && anchor != mHelpBubbles->introAnchor();
    const bool blocked = stale || modal || isFullScreenViewOpen() || isMixerDeskVisible() ||
                         mHelpMode.isHelpModeOn() || isNewsOverlayVisible() || mUpdateNoticeShown || dialog ||
                         anchor == nullptr;
    if (mHelpIntroShowing)
    {
        if (blocked || (mHelpIntroHooks.isIntroSeen && mHelpIntroHooks.isIntroSeen()))
        {
            mHelpIntroShowing = false;
            if (mHelpIntroHooks.hideIntro)
                mHelpIntroHooks.hideIntro();
        }
    }
    else if (!blocked && mHelpIntroHooks.isIntroSeen && !mHelpIntroHooks.isIntroSeen() &&
             mHelpIntroHooks.showIntro)
    {
        mHelpIntroShowing = mHelpIntroHooks.showIntro();
    }
    mHelpBubbles->layoutIntro();
}

//==============================================================================
namespace ovra::ui
{
void installMachineEditor()
{
    PluginProcessor::setEditorFactory([](PluginProcessor& processor) -> juce::AudioProcessorEditor*
                                      { return new PluginEditor(processor); });
}
} // namespace ovra::ui
