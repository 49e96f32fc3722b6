// The settings screen's frame: tabs, page life, the header, input, help targets and the timer.
#include "ui/settings/SettingsView.h"

#include "processor/ProjectOutputStageOverride.h"
#include "processor/settings/SettingsStore.h"
#include "ui/help/HelpModeViewModel.h"
#include "ui/kit/ConfirmDialog.h"
#include "ui/kit/RenamePadDialog.h"
#include "ui/kit/SettingsHeadings.h"
#include "ui/kit/SettingsPageLook.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/settings/HostSlotsPanel.h"
#include "ui/settings/SettingsLookAndFeel.h"
#include "ui/settings/StandaloneAudioDevices.h"
#include "ui/settings/StoragePanel.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <cmath>

namespace ovra::ui
{
namespace
{
// Indexed by the numeric value of Tab, not by sidebar position, so the order must follow the enum.
// An enumerator added or moved there needs the same change here, or helpTargetAt returns another
// tab's id.
const char* const tabHelpIds[] = {
    "settings.tab.audio",      "settings.tab.engine",  "settings.tab.metronome", "settings.tab.midi",
    "settings.tab.appearance", "settings.tab.plugins", "settings.tab.macros",    "settings.tab.turntable",
    "settings.tab.library",    "settings.tab.help",    "settings.tab.files",     "settings.tab.storage",
};

const juce::String badgeText = "FROM PROJECT";

// Starts at the component itself and climbs its parents until one implements the host interface.
// The result is null when none does, and callers must check for that.
help::HelpModeHost* findHelpHost(juce::Component& from)
{
    for (auto* c = &from; c != nullptr; c = c->getParentComponent())
        if (auto* host = dynamic_cast<help::HelpModeHost*>(c))
            return host;
    return nullptr;
}

int badgeTextWidth()
{
    // Measured in the same 12 px font that paint uses for the badge; the two must change together
    // or the text no longer fits its box.
    return juce::roundToInt(settingsFont(12.0f).getStringWidthFloat(badgeText));
}
} // namespace

SettingsView::SettingsView(SettingsViewServices services)
    : mServices(std::move(services))
{
    setComponentID("settingsView");
    setWantsKeyboardFocus(true);
    setOpaque(true);

    // The host interfaces are private bases, so the conversion is only allowed inside this class.
    // make_unique could not do it from *this, hence the ready-made references.
    AudioDevicePanelHost& audioHost = *this;
    AppearancePageHost& appearanceHost = *this;
    mAudioPanel =
        std::make_unique<AudioDevicePanel>(mServices.settings, mServices.outputs, mPageContent, audioHost);
    mAppearance = std::make_unique<AppearancePage>(mServices.settings, mPageContent, appearanceHost);

    mLookAndFeel = std::make_unique<SettingsLookAndFeel>();
    setLookAndFeel(mLookAndFeel.get());

    // The false keeps ownership here: the page content is a member and must not be deleted by the
    // viewport.
    mViewport.setViewedComponent(&mPageContent, false);
    mViewport.setScrollBarsShown(true, false);
    addAndMakeVisible(mViewport);
    addAndMakeVisible(mHelpButton);

    // Needs both page parts, since clearPage calls destroy() on each of them. The dialogs do not
    // exist yet, so pageConfirmDialog() and pageNameDialog() return null during this first build.
    rebuildPage();

    mNameDialog = std::make_unique<RenamePadDialog>();
    mNameDialog->renameButton().setButtonText("Add");
    // Added after the viewport and the help button so that the dialogs stack above them when
    // shown.
    addChildComponent(*mNameDialog);
    mConfirmDialog = std::make_unique<ConfirmDialog>();
    addChildComponent(*mConfirmDialog);
    setVisible(false);
}

SettingsView::~SettingsView()
{
    // No tick may arrive while the rows and panels it refreshes are being taken down.
    stopTimer();
    mAudioPanel->destroy();
    // JUCE requires that no component still uses a look and feel when it is deleted, so it is
    // detached before the member goes.
    setLookAndFeel(nullptr);

    mConfirmDialog.reset();
    mNameDialog.reset();
    mAppearance.reset();
    // The refreshers go before the controls, so no callback is left that could refer to a deleted
    // one.
    mRowRefreshers.clear();
    mRowControls.clear(true);
    mRowLabels.clear(true);
    mHeaders.clear(true);
    mAdvancedButtons.clear(true);
    mAudioPanel.reset();
    mFilesHeader.reset();
    mStoragePanel.reset();
    mPluginsPage = {};
    mMidiPage = {};
    mMacrosPanel.reset();
    // The content is declared after the viewport and is therefore destroyed before it, so the
    // viewport lets go of it first.
    mViewport.setViewedComponent(nullptr, false);
}

bool SettingsView::isStandalone() const
{
    return mServices.standalone;
}

ShellDialogs& SettingsView::dialogs()
{
    if (mDialogs != nullptr)
        return *mDialogs;
    // Dialogs set by the owner win. Otherwise a native set is made on first use and kept for the
    // life of the view.
    if (mOwnDialogs == nullptr)
        mOwnDialogs = ShellDialogs::makeNative(*this);
    return *mOwnDialogs;
}

void SettingsView::setBackgroundCatalogue(appearance::ImageCatalogue* catalogue)
{
    mAppearance->backgroundPicker().catalogue = catalogue;
    // On another tab storing the pointer is enough, as the appearance page is built afresh when
    // its tab is chosen.
    if (mCurrentTab == Tab::appearance)
        rebuildPage();
}

void SettingsView::setTextureCatalogue(appearance::ImageCatalogue* catalogue)
{
    mAppearance->texturePicker().catalogue = catalogue;
    if (mCurrentTab == Tab::appearance)
        rebuildPage();
}

// The order here is the order in the sidebar. Painting, hover, clicks and help all pair entry i
// with mTabAreas[i], so each must use the same list for the same standalone flag.
std::vector<SettingsView::TabEntry> SettingsView::tabEntries(bool standalone)
{
    std::vector<TabEntry> entries = {
        {Tab::audio, "Audio"},           {Tab::engine, "Engine"},       {Tab::metronome, "Metronome"},
        {Tab::midi, "MIDI"},             {Tab::appearance, "Appearance"}, {Tab::turntable, "Turntable"},
        {Tab::library, "Library"},       {Tab::files, "Files"},         {Tab::plugins, "Plugins"},
    };
    if (!standalone)
        entries.push_back({Tab::macros, "Macros"});
    entries.push_back({Tab::help, "Help"});
    return entries;
}

bool SettingsView::isApcMiniConnected()
{
    const auto matches = [](const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        // Spaces are dropped and case is ignored, so differently spaced or capitalised spellings
        // of the name match, as do names with text before or after it. A hit among either the
        // inputs or the outputs is enough.
        for (const auto& device : devices)
            if (device.name.removeCharacters(" ").containsIgnoreCase("apcmini"))
                return true;
        return false;
    };
    return matches(juce::MidiInput::getAvailableDevices()) || matches(juce::MidiOutput::getAvailableDevices());
}

void SettingsView::selectTab(Tab tab)
{
    const auto entries = tabEntries(isStandalone());
    bool listed = false;
    for (const auto& entry : entries)
        listed = listed || entry.id == tab;
    // A tab that is missing from the sidebar or dimmed falls back to the first entry: asking for
    // the library inside a host opens Audio.
    if (!listed || !isTabOffered(tab, isStandalone()))
        tab = entries.front().id;
    // Checked after the fallback, so choosing the current tab again rebuilds nothing and keeps the
    // scroll position.
    if (tab == mCurrentTab)
        return;
    mCurrentTab = tab;
    // Taken before the rebuild as the baseline that timerCallback compares against; a stale value
    // would cause a second rebuild on the next tick.
    mApcMiniConnected = isApcMiniConnected();
    rebuildPage();
    refreshProjectBadge();
}

void SettingsView::showView()
{
    // The timer does not run while the view is hidden, so the device state, the page and the badge
    // are all brought up to date before it appears.
    mApcMiniConnected = isApcMiniConnected();
    rebuildPage();
    refreshProjectBadge();
    setVisible(true);
    toFront(true);
    // The view can be visible while a parent is not, and focus can be taken only when it is really
    // on screen. Without focus Escape does not reach keyPressed.
    if (isShowing())
        grabKeyboardFocus();
    startTimer(timerIntervalMs);
}

void SettingsView::close()
{
    // Only hides the view: the page stays built until the next showView or tab change.
    stopTimer();
    setVisible(false);
}

void SettingsView::refreshProjectBadge()
{
    const bool applied = mServices.projectOutputStage.isApplied();
    // The timer gets here on every tick through refreshRows, so a repaint is asked for only when
    // the state has flipped.
    if (applied == mProjectOverrideShown)
        return;
    mProjectOverrideShown = applied;
    repaint();
}

void SettingsView::refreshRows()
{
    // A refresher must not call rebuildPage directly, because clearPage would empty this vector
    // during the loop. postRebuild defers the work until the loop is over.
    for (auto& refresher : mRowRefreshers)
        refresher();
    refreshProjectBadge();
}

std::optional<SettingsView::MachineChromeSnapshot> SettingsView::takeChromeSnapshot(int width)
{
    if (!mChromeSnapshotProvider)
        return std::nullopt;
    return mChromeSnapshotProvider(width);
}

void SettingsView::clearPage()
{
    mAudioPanel->destroy();
    mFilesHeader.reset();
    mRowRefreshers.clear();
    while (!mRowControls.isEmpty())
        mRowControls.removeLast(1, true);
    while (!mRowLabels.isEmpty())
        mRowLabels.removeLast(1, true);
    mLayout.clear();
    mHeaders.clear(true);
    mAdvancedButtons.clear(true);
    mStoragePanel.reset();
    mAppearance->destroy();
    // The detail flags of both stages start out false for each new page, so an unfolded state does
    // not carry over through them.
    mAdvancedShown[0] = mAdvancedShown[1] = false;

    // mCurrentTab already names the tab being opened. The plugins, MIDI and macros panels
    // therefore survive a rebuild of their own tab and are dropped when another one is chosen.
    if (mCurrentTab != Tab::plugins)
        mPluginsPage = {};
    if (mCurrentTab != Tab::midi)
        mMidiPage = {};
    if (mCurrentTab != Tab::macros)
        mMacrosPanel.reset();

    // Runs backwards because each removal shifts the later indices. This only detaches the
    // children; a panel kept above is still owned by its member and is added again by rebuildPage.
    for (int i = mPageContent.getNumChildComponents(); --i >= 0;)
        mPageContent.removeChildComponent(i);
}

void SettingsView::rebuildPage()
{
    clearPage();

    // The row pages by their section of the settings schema (the appearance page is section 4).
    static const std::pair<Tab, int> rowPages[] = {{Tab::engine, 1},     {Tab::metronome, 2}, {Tab::midi, 3},
                                                   {Tab::appearance, 4}, {Tab::turntable, 6}, {Tab::library, 7}};
    // Runs before the switch, and a tab may use both: the MIDI page gets its rows here and its
    // panel below.
    for (const auto& [tab, section] : rowPages)
        if (tab == mCurrentTab)
            buildTabPage(section);

    switch (mCurrentTab)
    {
        case Tab::audio:
            // Inside a host the panel is built with a null device manager.
            mAudioPanel->build(isStandalone() ? standaloneDeviceManager() : nullptr);
            break;
        case Tab::midi:
            // The factory may be unset, and it is called only when no panel was kept from an
            // earlier build of this tab.
            if (mMidiPage.panel == nullptr && mServices.panels.midi)
                mMidiPage = mServices.panels.midi();
            if (mMidiPage.panel != nullptr)
                mPageContent.addAndMakeVisible(*mMidiPage.panel);
            break;
        case Tab::plugins:
            if (mPluginsPage.panel == nullptr && mServices.panels.plugins)
                mPluginsPage = mServices.panels.plugins();
            if (mPluginsPage.panel != nullptr)
                mPageContent.addAndMakeVisible(*mPluginsPage.panel);
            break;
        case Tab::macros:
            buildMacrosTab();
            break;
        case Tab::help:
            buildHelpTab();
            break;
        case Tab::files:
            buildFilesTab();
            break;
        case Tab::storage:
            buildStorageTab();
            break;
        default:
            break;
    }

    // The view's own size has not changed, so JUCE would not call this by itself and the new
    // children would stay without bounds.
    resized();
    mViewport.setViewPosition(0, 0);
}

void SettingsView::timerCallback()
{
    refreshRows();
    // clearPage drops these panels when their tab is left, so a tick reaches only a page that is
    // currently built.
    for (auto* page : {&mPluginsPage, &mMidiPage})
        if (page->panel != nullptr && page->tick)
            page->tick();
    if (mMacrosPanel != nullptr)
        mMacrosPanel->getViewModel().refreshSlots();
    // The device lists are queried on a tick only in the standalone program and only on the MIDI
    // tab.
    if (!isStandalone() || mCurrentTab != Tab::midi)
        return;
    const bool connected = isApcMiniConnected();
    if (connected == mApcMiniConnected)
        return;
    // A rebuild deletes the controls, which must not happen under an open modal component or in
    // the middle of a drag. mApcMiniConnected is left unchanged here, so the next tick sees the
    // difference again and retries.
    if (juce::Component::getCurrentlyModalComponent() != nullptr ||
        juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        return;
    mApcMiniConnected = connected;
    rebuildPage();
}

void SettingsView::postRebuild()
{
    // Deferred so that a control can ask for a rebuild from its own callback without being deleted
    // while that callback runs. The weak reference covers a view destroyed before the message
    // arrives.
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<SettingsView>(this)]
        {
            if (weak != nullptr)
                weak->rebuildPage();
        });
}

void SettingsView::repaintWindow()
{
    if (auto* top = getTopLevelComponent())
        top->repaint();
}

juce::TextButton* SettingsView::advancedButton(int stage) const
{
    // Gives null for a stage out of range, which includes pages that have no such buttons.
    return stage >= 0 && stage < mAdvancedButtons.size() ? dynamic_cast<juce::TextButton*>(mAdvancedButtons[stage])
                                                         : nullptr;
}

juce::Rectangle<int> SettingsView::badgeArea() const
{
    return settingsframe::badgeArea(mHelpButton.getBounds(), badgeTextWidth());
}

juce::String SettingsView::badgeCaption(float titleEnd) const
{
    // Keeps 12 px free before the badge and 24 px after the title. With the badge at x = 600 and
    // the title ending at 100, the room is 588 - 124 = 464.
    const auto room = static_cast<float>(badgeArea().getX() - 12) - (titleEnd + 24.0f);
    // Ordered from longest to shortest, since the first text that fits is taken. When the room is
    // negative none fits and the result is empty.
    for (const auto* text : {"The open project's own engine and click settings are in use",
                             "The open project's engine settings are in use", "Project settings in use"})
        if (settingsFont(13.0f).getStringWidthFloat(text) <= room)
            return text;
    return {};
}

juce::Rectangle<int> SettingsView::badgeCaptionArea(float titleEnd) const
{
    const auto text = badgeCaption(titleEnd);
    if (text.isEmpty())
        return {};
    // Rounded up so that the area is not narrower than the text: 210.3 becomes 211, and with the
    // badge at x = 600 the caption spans 377 to 588.
    const int width = juce::roundToInt(std::ceil(settingsFont(13.0f).getStringWidthFloat(text)));
    const auto badge = badgeArea();
    return {badge.getX() - 12 - width, badge.getY(), width, badge.getHeight()};
}

//==============================================================================
void SettingsView::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // The same formula as in frameGeometry, so the painted bar ends where the layout expects it
    // to.
    const int header = juce::jmin(h, settingsframe::headerMax);
    g.fillAll(juce::Colour(settingsBackgroundColour));
    g.setColour(juce::Colour(settingsHeaderBarColour));
    g.fillRect(0, 0, w, header);
    g.setColour(juce::Colour(settingsAccentColour));
    g.fillRect(0, header - juce::jmin(h, 2), w, juce::jmin(h, 2));

    // The start at 16 and the size of 22 appear again in titleEnd(), which helpTargetAt uses to
    // find the caption. Change them together, or the help area moves away from the painted words.
    const float titleEnd = drawSettingsHeading(g, "Settings", juce::Colour(settingsTextColour),
                                               juce::Rectangle<int>(16, 0, juce::jmax(0, w - 84), header).toFloat(),
                                               22.0f);

    const auto close = mCloseArea.toFloat();
    // For a 28 px corner the inset is 8.96, which leaves a cross about 10 px wide with strokes of
    // 2.52 px.
    const auto inset = 0.32f * close.getWidth();
    const auto cross = close.reduced(inset);
    g.setColour(juce::Colour(mCloseHovered ? settingsHighlightColour : settingsDimTextColour));
    const auto thickness = juce::jmax(2.0f, 0.09f * close.getWidth());
    g.drawLine(cross.getX(), cross.getY(), cross.getRight(), cross.getBottom(), thickness);
    g.drawLine(cross.getX(), cross.getBottom(), cross.getRight(), cross.getY(), thickness);

    if (mProjectOverrideShown)
    {
        const auto badge = badgeArea().toFloat();
        g.setColour(juce::Colour(settingsAccentColour));
        g.fillRoundedRectangle(badge, 4.0f);
        g.setColour(juce::Colour(settingsHighlightColour));
        g.setFont(settingsFont(12.0f));
        g.drawText(badgeText, badge, juce::Justification::centred, false);
        // What the badge stands for, beside it, in the longest wording the header has room for.
        if (const auto area = badgeCaptionArea(titleEnd); !area.isEmpty())
        {
            g.setColour(juce::Colour(settingsTextColour));
            g.setFont(settingsFont(13.0f));
            // The 2 px added on each side are slack, so that rounding does not cost the text its
            // last glyph.
            g.drawText(badgeCaption(titleEnd), area.expanded(2, 0), juce::Justification::centredRight, false);
        }
    }

    const auto entries = tabEntries(isStandalone());
    // Bounded by both lists, since the areas are stored at layout time while the entries are made
    // anew on each paint.
    for (size_t i = 0; i < entries.size() && i < mTabAreas.size(); ++i)
    {
        const auto area = mTabAreas[i];
        const bool current = entries[i].id == mCurrentTab;
        if (!isTabOffered(entries[i].id, isStandalone()))
        {
            // Dimmer than the tabs that open, and still read: it says what this build leaves out.
            g.setColour(juce::Colour(settingsDimTextColour));
            g.setFont(settingsFont(15.0f));
        }
        else if (current)
        {
            g.setColour(juce::Colour(settingsAccentColour));
            g.setFont(settingsBoldFont());
        }
        else
        {
            g.setColour(juce::Colour(static_cast<int>(i) == mHoveredTab ? settingsHighlightColour : settingsTextColour));
            g.setFont(settingsFont(15.0f));
        }
        g.drawText(entries[i].label,
                   juce::Rectangle<int>(area.getX() + 4, area.getY(), juce::jmax(0, area.getWidth() - 8),
                                        juce::jmax(0, area.getHeight())),
                   juce::Justification::centredLeft, false);
        g.setColour(juce::Colour(settingsDimTextColour).withAlpha(static_cast<juce::uint8>(0x40)));
        g.fillRect(area.getX(), area.getBottom() - 1, area.getWidth(), 1);
    }
}

void SettingsView::mouseMove(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const bool closeHovered = mCloseArea.contains(p);
    if (closeHovered != mCloseHovered)
    {
        mCloseHovered = closeHovered;
        // Only the corner changes its look, so the rest of the view is not repainted.
        repaint(mCloseArea.getIntersection(getLocalBounds()));
    }
    int hovered = -1;
    const auto entries = tabEntries(isStandalone());
    for (size_t i = 0; i < mTabAreas.size() && i < entries.size(); ++i)
        if (mTabAreas[i].contains(p))
        {
            // A dimmed tab does not light up: it cannot be chosen.
            if (isTabOffered(entries[i].id, isStandalone()))
                hovered = static_cast<int>(i);
            // The tab areas are stacked without overlap, so the first hit settles it, even when it
            // is a dimmed tab.
            break;
        }
    if (hovered != mHoveredTab)
    {
        mHoveredTab = hovered;
        repaint();
    }
}

void SettingsView::mouseExit(const juce::MouseEvent&)
{
    const bool was = mCloseHovered || mHoveredTab >= 0;
    // No mouseMove follows once the pointer has left, so the highlights must be cleared here.
    mCloseHovered = false;
    mHoveredTab = -1;
    if (was)
        repaint();
}

void SettingsView::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (mCloseArea.contains(p))
    {
        close();
        return;
    }
    const auto entries = tabEntries(isStandalone());
    for (size_t i = 0; i < mTabAreas.size() && i < entries.size(); ++i)
        if (mTabAreas[i].contains(p))
        {
            // Needed although selectTab checks too: there a dimmed tab would fall back to Audio,
            // while a click on it should do nothing.
            if (isTabOffered(entries[i].id, isStandalone()))
                selectTab(entries[i].id);
            return;
        }
}

bool SettingsView::keyPressed(const juce::KeyPress& key)
{
    // Escape with a modifier is left unconsumed, so a parent component can still handle it.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    // In help mode Escape leaves help mode first; the next one closes the screen.
    if (auto* host = findHelpHost(*this); host != nullptr && host->getHelpModeViewModel().isHelpMode())
    {
        host->getHelpModeViewModel().setHelpMode(false);
        return true;
    }
    close();
    return true;
}

HelpTarget SettingsView::helpTargetAt(juce::Point<int> point) const
{
    // Tested in the same order as a click, with the close corner first. The areas returned are in
    // this view's coordinates.
    if (mCloseArea.contains(point))
        return {"view.close", mCloseArea};
    if (mProjectOverrideShown && badgeArea().contains(point))
        return {"settings.from-project", badgeArea()};
    if (const auto caption = badgeCaptionArea(titleEnd()); mProjectOverrideShown && caption.contains(point))
        return {"settings.from-project", caption};
    const auto entries = tabEntries(isStandalone());
    // Dimmed tabs are not filtered out here, so help can be shown for a tab that cannot be chosen.
    for (size_t i = 0; i < mTabAreas.size() && i < entries.size(); ++i)
        if (mTabAreas[i].contains(point))
            return {tabHelpIds[static_cast<int>(entries[i].id)], mTabAreas[i]};
    return {};
}
} // namespace ovra::ui
