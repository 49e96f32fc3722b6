/*
 * Keeps the update bar, help bubbles, first-run intro and news panel placed and shown in step with
 * what the host reports. A tick re-reads the update result, runs a layout pass and then decides on
 * the intro; a resize goes straight to layout. Layout asks the host afresh on each pass and stores
 * none of its answers. Two flags carry state between passes: mUpdateNoticeShown, set from the
 * notice's listener callback and read by layout and intro, and mNewsAutoShown, which uses up the
 * news panel's single chance to open by itself.
 */
#include "ui/overlays/EditorOverlays.h"

#include "framework/feeds/ServiceAddresses.h"
#include "model/Identifiers.h"
#include "platform/Utf8Text.h"
#include "platform/WebBrowser.h"
#include "processor/settings/SettingsStore.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
juce::String siteAddress()
{
    // An address that does not convert as UTF-8 becomes an empty string instead of an error.
    const auto site = qoru::makerSiteUrl();
    return platform::utf8TextFromBytes(site.data(), site.size()).value_or(juce::String());
}
} // namespace

EditorOverlays::NewsBackdrop::NewsBackdrop()
{
    // Pure decoration. Being inaccessible from the start also keeps it off the list in
    // syncOverlayAccessibility, so the restore step there never turns it on.
    setAccessible(false);
}

void EditorOverlays::NewsBackdrop::paint(juce::Graphics& g)
{
    g.fillAll(qoru::ui::palette::background);
}

juce::String EditorOverlays::downloadPageUrl()
{
    return qoru::update::joinUrl(siteAddress(), "/en/downloads");
}

juce::String EditorOverlays::manualUrl()
{
    return qoru::update::joinUrl(siteAddress(), "/en/manuals/ovra/");
}

EditorOverlays::EditorOverlays(juce::Component& editor, IEditorOverlayHost& host,
                               help::HelpModeViewModel& helpMode, SettingsStore& settings,
                               qoru::news::NewsFeedClient* newsClient, bool auv3)
    : mEditor(editor)
    , mHost(host)
    , mHelpMode(helpMode)
    , mSettings(settings)
    , mNewsClient(newsClient)
    , mUpdateBar(
          [this]
          {
              // mUpdateNotice is still null while this initialiser runs. The callbacks may use it
              // because they dereference it only when called, after the body has created it.
              if (const auto link = mUpdateNotice->link(); link.isNotEmpty() && openUrl)
                  openUrl(link);
          },
          [this] { mUpdateNotice->dismiss(); })
{
    qoru::update::UpdateNoticeViewModel::Options options;
    options.suppressed = auv3;
    // The dismissed version lives in the settings, so a dismissal outlasts this object.
    options.readDismissedVersion = [this] { return mSettings.get(ids::updateDismissedVersion).toString(); };
    options.storeDismissedVersion = [this](const juce::String& version)
    { mSettings.set(ids::updateDismissedVersion, version); };
    options.downloadUrl = downloadPageUrl();
    mUpdateNotice = std::make_unique<qoru::update::UpdateNoticeViewModel>(std::move(options));

    // Both functions are public and can be replaced later, but the refresh at the end of this
    // constructor already runs with these defaults.
    updateSource = [] { return qoru::update::readPublishedUpdate(qoru::update::processUpdateResult()); };
    openUrl = [](const juce::String& address) { platform::openInWebBrowser(address.toStdString()); };

    mUpdateBar.setDismissText("Dismiss");
    mUpdateBar.setFocusRingEnabled(true);
    mEditor.addChildComponent(mUpdateBar);

    mHelpBubbles = std::make_unique<help::HelpBubbleOverlay>(mHelpMode);
    mHelpBubbles->contextProvider = [this] { return mHost.helpContext(); };
    mHelpBubbles->onIntroDismissed = [this] { dismissIntro(); };
    mHelpBubbles->onOpenManual = [this]
    {
        if (const auto address = manualUrl(); address.isNotEmpty() && openUrl)
            openUrl(address);
    };
    mEditor.addAndMakeVisible(*mHelpBubbles);
    mHelpMode.addListener(this);
    mUpdateNotice->addListener(this);

    if (mNewsClient != nullptr)
    {
        // This callback lays out first, so that the backdrop is gone and the siblings are
        // accessible again before the main view takes the focus. A view that is not showing is
        // left alone.
        mNewsOverlay = std::make_unique<qoru::ui::NewsOverlay>(*mNewsClient,
                                                               [this]
                                                               {
                                                                   layoutOverlays();
                                                                   if (auto* view = mHost.mainViewComponent();
                                                                       view != nullptr && view->isShowing())
                                                                       view->grabKeyboardFocus();
                                                               });
        mNewsOverlay->mShowFocusOutline = true;
        mNewsOverlay->mOpenLink = [this](const std::string& link)
        {
            if (openUrl)
                openUrl(platform::utf8TextFromBytes(link.data(), link.size()).value_or(juce::String()));
        };
        mEditor.addChildComponent(mNewsBackdrop);
        mEditor.addChildComponent(*mNewsOverlay);
        // The panel's visibility can change outside layoutOverlays; listening keeps the
        // accessibility state in step.
        mNewsOverlay->addComponentListener(this);
    }
    // This runs a whole layout pass, so the host must be able to answer its queries before this
    // constructor returns.
    refreshUpdateNotice();
}

EditorOverlays::~EditorOverlays()
{
    // Listeners come off first, so that no notification reaches an object that is being taken
    // apart.
    mUpdateNotice->removeListener(this);
    mHelpMode.removeListener(this);
    if (mNewsOverlay != nullptr)
        mNewsOverlay->removeComponentListener(this);
    // The editor's other children can outlive this object and would otherwise stay hidden from
    // screen readers. Entries whose component has been deleted read as null.
    for (auto& hidden : mAccessibilityHidden)
        if (hidden != nullptr)
            hidden->setAccessible(true);
    // The overlays hold callbacks that capture this, so they go while the other members still
    // exist.
    mHelpBubbles.reset();
    mNewsOverlay.reset();
}

void EditorOverlays::editorResized()
{
    mHelpBubbles->setBounds(mEditor.getLocalBounds());
    layoutOverlays();
}

void EditorOverlays::tick()
{
    // The order matters: the layout pass in here may open the news, and updateHelpBubbles then
    // already sees the panel and holds the intro back.
    refreshUpdateNotice();
    updateHelpBubbles();
}

void EditorOverlays::refreshUpdateNotice()
{
    // With no source set, a default-constructed result stands in.
    const auto published = updateSource ? updateSource() : qoru::update::PublishedUpdate{};
    mUpdateNotice->info = {published.state == 2, published.offer.version, published.offer.link};
    mUpdateNotice->refresh();
    // Laying out even when the notice did not change lets each tick pick up host changes, such as
    // a closed mixer, and a news client that has finished.
    layoutOverlays();
}

void EditorOverlays::updateNoticeChanged()
{
    if (mUpdateNotice->isVisible())
    {
        // The text goes in before the layout below, which reads the bar's message for the
        // announcement.
        mUpdateBar.setMessage(mUpdateNotice->text());
        mUpdateBar.setActionText(mUpdateNotice->buttonText());
        mUpdateBar.setActionEnabled(mUpdateNotice->link().isNotEmpty());
    }
    mUpdateNoticeShown = mUpdateNotice->isVisible();
    layoutOverlays();
}

juce::Rectangle<int> EditorOverlays::machineRectangle()
{
    // Rounds outwards so that no fractional edge of the machine shows: left 10.4 and right 110.2
    // give x = 10 and width 111 - 10 = 101.
    const auto area = mHost.machineArea();
    const int x = static_cast<int>(std::floor(area.getX()));
    const int y = static_cast<int>(std::floor(area.getY()));
    return {x, y, static_cast<int>(std::ceil(area.getRight())) - x,
            static_cast<int>(std::ceil(area.getBottom())) - y};
}

bool EditorOverlays::isNewsVisible() const
{
    return mNewsOverlay != nullptr && mNewsOverlay->isVisible();
}

bool EditorOverlays::isNewsAutoShowBlocked()
{
    return juce::Component::getCurrentlyModalComponent() != nullptr || mHost.isFullViewOpen() ||
           mHost.isMixerDeskVisible();
}

void EditorOverlays::layoutOverlays()
{
    const auto machine = mHost.machineArea();
    if (!mHost.isFullViewOpen() && !mHost.isMixerDeskVisible() && mUpdateNoticeShown)
    {
        const int x = static_cast<int>(std::floor(machine.getX()));
        const int width = static_cast<int>(std::ceil(machine.getRight())) - x;
        // The bar's lower edge rests on the footer, or on the machine's rounded bottom when there
        // is none. A footer top of 600 puts the bar at 576 to 600.
        const int y = mHost.footerTop().value_or(static_cast<int>(std::lround(machine.getBottom())));
        mUpdateBar.setBounds(x, y - 24, width, 24);
        mUpdateBar.setVisible(true);
        // Reached only while the bar is up, so a notice that arrives under a full view is
        // announced once the bar appears. Marking it stops the next pass from repeating it, even
        // if the text was empty.
        if (mUpdateNotice->hasUnannouncedNotice())
        {
            if (const auto text = mUpdateBar.message().getText(); text.isNotEmpty())
                juce::AccessibilityHandler::postAnnouncement(
                    text, juce::AccessibilityHandler::AnnouncementPriority::low);
            mUpdateNotice->markAnnounced();
        }
    }
    else
    {
        mUpdateBar.setVisible(false);
    }

    if (mNewsOverlay != nullptr)
    {
        const bool fullCover = mHost.isPortraitFullCover();
        mNewsOverlay->setHeaderMetrics(fullCover, fullCover ? 48 : 0);
        if (fullCover)
        {
            mNewsOverlay->setBounds(mEditor.getLocalBounds());
            mNewsBackdrop.setBounds(mEditor.getLocalBounds());
            // The backdrop has no state of its own here: it follows the panel, and only under full
            // cover.
            mNewsBackdrop.setVisible(mNewsOverlay->isVisible());
        }
        else
        {
            mNewsOverlay->setBounds(machineRectangle());
            mNewsBackdrop.setVisible(false);
        }
    }

    // Needed on each pass, because the host can enter or leave full cover without the panel's
    // visibility changing.
    syncOverlayAccessibility();

    if (!mNewsAutoShown && mNewsOverlay != nullptr && !mNewsOverlay->isVisible() && mNewsClient->isDone())
    {
        // Nothing unread uses up the chance, so items arriving later do not open the panel. A
        // blocked attempt leaves the flag alone and is tried again on the next pass.
        if (!mNewsClient->hasUnread())
            mNewsAutoShown = true;
        else if (!isNewsAutoShowBlocked())
        {
            // Set first, because showNewsOverlay ends in another layout pass, which must not open
            // the panel a second time.
            mNewsAutoShown = true;
            showNewsOverlay();
        }
    }
}

void EditorOverlays::syncOverlayAccessibility()
{
    // While the panel covers the whole editor it is to be the only accessible child. In the
    // machine-sized arrangement nothing blocks, and the siblings stay reachable.
    juce::Component* blocking = nullptr;
    if (mNewsOverlay != nullptr && mNewsOverlay->isVisible() &&
        mNewsOverlay->getParentComponent() == &mEditor && mHost.isPortraitFullCover())
        blocking = mNewsOverlay.get();

    std::vector<juce::Component::SafePointer<juce::Component>> kept;
    for (auto& hidden : mAccessibilityHidden)
    {
        if (hidden == nullptr)
            continue;
        // Give back what this class hid once nothing blocks any more, or if the component has
        // since moved out of the editor. The rest stays on the list for a later pass.
        if (blocking == nullptr || hidden.getComponent() == blocking ||
            hidden->getParentComponent() != &mEditor)
            hidden->setAccessible(true);
        else
            kept.push_back(hidden);
    }
    mAccessibilityHidden = std::move(kept);
    if (blocking == nullptr)
        return;
    // Takes only children that are accessible now. Those that were inaccessible by their own
    // choice are never listed, repeated calls add no duplicates, and children added since the last
    // pass are caught.
    for (auto* child : mEditor.getChildren())
        if (child != blocking && child->isAccessible())
        {
            child->setAccessible(false);
            mAccessibilityHidden.emplace_back(child);
        }
}

void EditorOverlays::componentVisibilityChanged(juce::Component&)
{
    syncOverlayAccessibility();
}

void EditorOverlays::showNewsOverlay()
{
    if (mNewsOverlay == nullptr || mHost.mainViewComponent() == nullptr)
        return;
    mNewsOverlay->setBounds(machineRectangle());
    mNewsClient->markAllRead();
    mNewsOverlay->rebuild();
    mNewsOverlay->setVisible(true);
    mNewsOverlay->startPolling();
    // Has to follow setVisible, since a hidden button cannot be showing.
    if (mNewsOverlay->closeButton().isShowing())
        mNewsOverlay->closeButton().grabKeyboardFocus();
    // The bounds above are the machine's. With the panel now visible, this pass widens it to the
    // whole editor under full cover and brings up the backdrop.
    layoutOverlays();
}

void EditorOverlays::updateHelpBubbles()
{
    const bool modal = juce::Component::getCurrentlyModalComponent() != nullptr;
    mHelpBubbles->setSuppressed(isNewsVisible() || modal || mHost.isModalDialogShowing());
    mHelpBubbles->refresh();

    auto* anchor = mHost.helpIntroAnchor();
    // If the anchor changes, say from the help button to the views button, this pass hides the
    // intro and a later one shows it at the new place.
    const bool stale = mHelpIntroShowing && anchor != mHelpBubbles->introAnchor();
    // A null anchor counts as blocked, which is what allows the dereference further down.
    const bool blocked = stale || modal || mHost.isFullViewOpen() || mHost.isMixerDeskVisible() ||
                         mHelpMode.isHelpMode() || isNewsVisible() || mUpdateNoticeShown ||
                         mHost.wasPluginScanOffered() || mHost.isModalDialogShowing() || anchor == nullptr;
    const bool seen = static_cast<bool>(mSettings.get(ids::helpIntroSeen));
    if (mHelpIntroShowing)
    {
        // Hiding for a block does not write helpIntroSeen, so the intro comes back when the way is
        // clear. Only dismissIntro ends it for good.
        if (blocked || seen)
        {
            mHelpIntroShowing = false;
            mHelpBubbles->hideIntro();
        }
    }
    else if (!blocked && !seen)
    {
        const auto wording = anchor->getComponentID() == "viewsButton"
                                 ? help::HelpBubbleOverlay::viewsButtonWording
                                 : help::HelpBubbleOverlay::pointerWording;
        // A refusal leaves the flag false, and the next tick tries again.
        if (mHelpBubbles->showIntro(anchor, manualUrl().isNotEmpty(), wording))
            mHelpIntroShowing = true;
    }
    // Done on every call because cards may come and go while the intro is up.
    mHelpBubbles->layoutIntro(mHost.cardsShown());
}

void EditorOverlays::dismissIntro()
{
    // Without this guard, switching help mode before the intro had ever appeared would mark it as
    // seen.
    if (!mHelpIntroShowing)
        return;
    mHelpIntroShowing = false;
    mHelpBubbles->hideIntro();
    mSettings.set(ids::helpIntroSeen, true);
}

void EditorOverlays::helpModeChanged(bool)
{
    dismissIntro();
}
} // namespace ovra::ui
