// The main view's screens: the full-screen views, the side panels, the header's views menu and
// the small services the editor and the shell use.
#include "ui/mainview/MachineView.h"

#include "model/PadManager.h"
#include "processor/PluginProcessor.h"
#include "ui/drumgrid/DrumGridEditorComponent.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/EmbeddedPluginEditorOverlay.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/kit/ViewIds.h"
#include "ui/library/LibraryBrowserComponent.h"
#include "ui/plugins/PluginBrowserComponent.h"
#include "ui/waveform/WaveformEditorComponent.h"

namespace ovra::ui::mainview
{
namespace
{
using ovra::ui::ViewId;

// The views menu in its order: the screen and its text; a screen's item id is
// viewMenuItemId(screen, firstViewItemId).
struct ViewsMenuItem
{
    // A screen listed here can still be absent from the menu: buildViewsMenu() asks the launcher
    // about each one first.
    ViewId view;
    const char* text;
};
constexpr ViewsMenuItem viewsMenuItems[] = {{ViewId::drumGrid, "Sequencer"},
                                            {ViewId::pianoRoll, "Piano Roll"},
                                            {ViewId::waveformEditor, "Waveform Editor"},
                                            {ViewId::songTimeline, "Song Timeline"},
                                            {ViewId::songTracker, "Song Tracker"},
                                            {ViewId::mixerDesk, "Mixer"},
                                            {ViewId::effectsRack, "Effects"},
                                            {ViewId::turntable, "Turntable"},
                                            {ViewId::libraryBrowser, "Library"},
                                            {ViewId::pluginBrowser, "Plugins"}};
// JUCE reports 0 for a menu closed without a choice, so no item may carry the id 0;
// showViewsMenu() relies on that.
constexpr int firstViewItemId = 1;
// Must stay clear of the ids the screens get: handleViewsMenuResult() tests for a screen first, so
// a clash would open a view instead of switching help mode.
constexpr int helpModeItemId = 1001;
} // namespace

// True just for the mixer desk while the waveform editor is visible. Any other screen fails the
// first comparison and gets false.
bool MachineView::isViewKeyTaken(ovra::ui::ViewId screen) const
{
    return screen == ovra::ui::ViewId::mixerDesk && mParts.waveformEditor != nullptr &&
           mParts.waveformEditor->isVisible();
}

// The launcher and the views menu both arrive here through onEditorChosen. Asking again for a
// visible desk, turntable or waveform editor changes nothing, while the library beside the machine
// toggles.
void MachineView::openView(ovra::ui::ViewId view)
{
    using ovra::ui::ViewId;
    // There is no default case: a ViewId without a case of its own leaves the switch and nothing
    // happens.
    switch (view)
    {
        case ViewId::drumGrid:
        case ViewId::pianoRoll:
            // Both screens go through one call; the flag is true for the piano roll and false for
            // the drum grid.
            return openDrumGrid(view == ViewId::pianoRoll);
        case ViewId::effectsRack:
            return openEffectsRackAsItWas();
        case ViewId::songTimeline:
            return showSongTimeline();
        case ViewId::songTracker:
            return showSongTracker();
        case ViewId::pluginBrowser:
            // A side panel comes to the front as a full-screen view does: the view over the
            // machine closes and the library gives the side to it.
            closeFullScreenViews(nullptr);
            hideLibraryBrowser();
            // Hands the kept width back in, because showPluginBrowser() writes its argument to
            // this same field: a width dragged earlier survives.
            return showPluginBrowser(mParts.pluginBrowserWidth);
        case ViewId::mixerDesk:
            if (mParts.mixerDesk == nullptr || mParts.mixerDesk->isVisible())
                return;
            // Close, place, show, in that order: the other views are gone and the desk has its
            // bounds before showDesk() runs. Passing the desk as the one to keep also ends the
            // sampling fader mode.
            closeFullScreenViews(mParts.mixerDesk.get());
            layoutFullScreenView(mParts.mixerDesk.get());
            mParts.mixerDesk->showDesk();
            // Comes after showDesk(), so that the overlay is raised with the desk already up.
            raiseAssignOverlay();
            return;
        case ViewId::turntable:
            return openTurntable();
        case ViewId::libraryBrowser:
            // Over a full-screen view the library comes to the front; beside the machine it
            // comes and goes.
            if (isFullScreenViewShowing())
            {
                closeFullScreenViews(nullptr);
                // Shows instead of toggling: the library's flag may still be set under the
                // full-screen view, and a toggle would then hide what was asked for.
                return showLibraryBrowser();
            }
            return toggleLibraryBrowser();
        case ViewId::waveformEditor:
            // An editor that is already visible keeps the pad it shows, even if another pad has
            // been selected since.
            if (mParts.waveformEditor != nullptr && !mParts.waveformEditor->isVisible())
                openWaveformEditor(mProcessor.getPadManager().getSelectedPad());
            return;
    }
}

// Closes each visible full-screen view except the one about to open. With nullptr all of them
// close and the fader mode stays as it is. The parts are tested for null one by one, so a view
// that was not built is simply passed over.
void MachineView::closeFullScreenViews(juce::Component* keep)
{
    // Opening a view leaves the sampling fader mode.
    if (keep != nullptr)
    {
        // Just the sampling mode gives way to the neutral one; any other fader mode outlasts the
        // opening of a view.
        auto& performance = mParts.faceplate->top().performanceMode();
        if (performance.getMode() == frontpanel::PerformanceModeState::samplingMode)
            performance.setFaderMode(frontpanel::PerformanceModeState::neutralMode);
    }
    // Each view closes as its own close control closes it.
    if (mParts.mixerDesk != nullptr && mParts.mixerDesk.get() != keep && mParts.mixerDesk->isVisible())
        mParts.mixerDesk->closeDesk();
    if (mSettingsView != nullptr && mSettingsView.get() != keep && mSettingsView->isVisible())
        mSettingsView->close();
    if (mParts.waveformEditor != nullptr && mParts.waveformEditor.get() != keep && mParts.waveformEditor->isVisible())
        mParts.waveformEditor->closeEditor();
    if (mParts.drumGridEditor != nullptr && mParts.drumGridEditor.get() != keep && mParts.drumGridEditor->isVisible())
        mParts.drumGridEditor->close();
    // The overlay is asked whether it is open, where the other views are asked whether they are
    // visible.
    if (mPluginViews.editorOverlay != nullptr && mPluginViews.editorOverlay.get() != keep && mPluginViews.editorOverlay->isOpen())
        mPluginViews.editorOverlay->close();
    if (mPluginViews.instrumentPicker != nullptr && mPluginViews.instrumentPicker.get() != keep && mPluginViews.instrumentPicker->isVisible())
        closeInstrumentPicker();
    if (mParts.turntable != nullptr && mParts.turntable.get() != keep && mParts.turntable->isVisible())
        mParts.turntable->close();
    if (mRack.view != nullptr && mRack.view.get() != keep && mRack.view->isVisible())
        mRack.view->dismiss();
    if (mParts.songTimeline != nullptr && mParts.songTimeline.get() != keep && mParts.songTimeline->isVisible())
        mParts.songTimeline->close();
    if (mParts.songTracker != nullptr && mParts.songTracker.get() != keep && mParts.songTracker->isVisible())
        mParts.songTracker->close();
}

// Derives scale and bounds from the present window size and neither shows nor hides the view. A
// change of window size therefore needs another call for the view that is showing.
void MachineView::layoutFullScreenView(juce::Component* view)
{
    if (view == nullptr)
        return;
    // Views whose toolbars (or the rack's faceplates with their legends clear of the next slot's
    // preset chip) need the design width show scaled to the width of a narrower window.
    const bool toolbarView = view == mParts.drumGridEditor.get() || view == mParts.waveformEditor.get() ||
                             view == mParts.songTimeline.get() || view == mRack.view.get();
    // The desk has a placement function of its own. The others share one and differ in the minimum
    // width below which they are scaled down.
    const auto placement = view == mParts.mixerDesk.get()
                               ? ovra::ui::mainview::mixerDeskPlacement(getWidth(), getHeight())
                               : ovra::ui::mainview::fullScreenPlacement(
                                     getWidth(), getHeight(),
                                     toolbarView ? ovra::ui::mainview::toolbarViewMinWidth
                                                 : ovra::ui::mainview::fullScreenMinWidth);
    // The settings screen's close corner keeps 40 view pixels from the window's right edge at any
    // scale (the desk lays out its own header).
    if (view == mSettingsView.get())
        view->getProperties().set("ovraCloseCornerInset", juce::roundToInt(40.0f / placement.scale));
    // The transform applies the scale, which is why the inset above was divided by it: at a scale
    // of 0.8 it is 40 / 0.8 = 50 view units, drawn as 50 * 0.8 = 40 pixels.
    view->setTransform(placement.transform);
    view->setBounds(placement.bounds);
}

void MachineView::showSettings()
{
    // A pending Macro assignment ends (assign mode itself stays as it is).
    mProcessor.getMidiAssignController().endMacroAssign();
    // Tested after the call above, so a pending Macro assignment ends even when the settings are
    // already showing.
    if (mSettingsView == nullptr || mSettingsView->isVisible())
        return;
    closeFullScreenViews(mSettingsView.get());
    layoutFullScreenView(mSettingsView.get());
    mSettingsView->showView();
}

// The flag in mSidePanelsShown is set first, then the browser is told, then visibility and layout
// follow. A call while the flag is set returns at once and ignores the new width.
void MachineView::showPluginBrowser(int width)
{
    if (mSidePanelsShown.pluginBrowser)
        return;
    mSidePanelsShown.pluginBrowser = true;
    mParts.pluginBrowserWidth = width;
    mParts.pluginBrowser->onShown();
    // The flag is rolled back when the browser does not come up.
    updateSidePanelVisibility();
    // Under a full-screen view a hidden browser is expected, so the flag stays set and keeps the
    // request. It is taken back just when nothing covers the machine and the browser is still not
    // visible.
    if (!mParts.pluginBrowser->isVisible() && !isFullScreenViewShowing())
    {
        mSidePanelsShown.pluginBrowser = false;
        updateSidePanelVisibility();
        return;
    }
    resized();
}

// The guard goes by the flag, so a second call does not run onHidden() again.
void MachineView::hidePluginBrowser()
{
    if (!mSidePanelsShown.pluginBrowser)
        return;
    mSidePanelsShown.pluginBrowser = false;
    mParts.pluginBrowser->onHidden();
    updateSidePanelVisibility();
    resized();
}

// The library exists just in the standalone program (see buildSidePanels()), so showing, hiding
// and toggling it test the pointer first and otherwise do nothing.
void MachineView::showLibraryBrowser()
{
    if (mParts.libraryBrowser == nullptr || mSidePanelsShown.library)
        return;
    mSidePanelsShown.library = true;
    mParts.libraryBrowser->onShown();
    updateSidePanelVisibility();
    resized();
}

void MachineView::hideLibraryBrowser()
{
    if (mParts.libraryBrowser == nullptr || !mSidePanelsShown.library)
        return;
    mSidePanelsShown.library = false;
    mParts.libraryBrowser->onHidden();
    updateSidePanelVisibility();
    resized();
}

// Goes by the flag and not by visibility: a library that was asked for but is covered counts as
// shown.
void MachineView::toggleLibraryBrowser()
{
    if (mParts.libraryBrowser == nullptr)
        return;
    if (mSidePanelsShown.library)
        hideLibraryBrowser();
    else
        showLibraryBrowser();
}

//==============================================================================
juce::PopupMenu MachineView::buildViewsMenu()
{
    juce::PopupMenu menu;
    // Made at first use and kept in the view, because a PopupMenu does not own its look and feel
    // and the menu is still on screen after the method that built it has returned.
    if (mViewsMenuLookAndFeel == nullptr)
        mViewsMenuLookAndFeel = std::make_unique<PadMenuLookAndFeel>(false);
    menu.setLookAndFeel(mViewsMenuLookAndFeel.get());
    for (const auto& item : viewsMenuItems)
    {
        // The menu follows the launcher: a screen the launcher does not show gets no item.
        if (!mParts.editorLauncher->isEditorShown(item.view))
            continue;
        // The library's tick comes from the side panel flag; the launcher answers for the other
        // screens.
        const bool ticked = item.view == ViewId::libraryBrowser
                                ? mSidePanelsShown.library
                                : mParts.editorLauncher->isEditorActive(item.view);
        menu.addItem(viewsMenuItemId(item.view), item.text, true, ticked);
    }
    menu.addSeparator();
    menu.addItem(helpModeItemId, "Help mode", true, mHelpMode.isHelpMode());
    return menu;
}

// Building and decoding must use the same base: handleViewsMenuResult() passes firstViewItemId
// too, and a different one would turn a choice into another screen.
int MachineView::viewsMenuItemId(ovra::ui::ViewId view)
{
    return ovra::ui::viewMenuItemId(view, firstViewItemId);
}

void MachineView::handleViewsMenuResult(int result)
{
    if (const auto view = ovra::ui::viewOfMenuItemId(result, firstViewItemId))
    {
        // Takes the launcher's own callback, so that menu and launcher open a screen by the same
        // path. Calling an empty std::function throws, hence the test.
        if (mParts.editorLauncher->onEditorChosen)
            mParts.editorLauncher->onEditorChosen(*view);
        return;
    }
    if (result == helpModeItemId)
        mHelpMode.setHelpMode(!mHelpMode.isHelpMode());
}

void MachineView::showViewsMenu()
{
    auto menu = buildViewsMenu();
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent(&mParts.header->viewsButton)
                       .withMinimumWidth(220)
                       .withStandardItemHeight(40);
    // The call returns at once and the choice arrives later, when the view may be gone: the weak
    // reference is then null and the choice is dropped.
    menu.showMenuAsync(options,
                       [weak = juce::WeakReference<MachineView>(this)](int result)
                       {
                           if (weak != nullptr && result != 0)
                               weak->handleViewsMenuResult(result);
                       });
}

// A drag can end with another window holding the keyboard focus; the window then asks for it back.
// getPeer() is null while the view is in no window.
void MachineView::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails&)
{
    if (auto* peer = getPeer(); peer != nullptr && isShowing() && !peer->isFocused())
        peer->grabFocus();
}

// Gives the header's help button, or null when it cannot be seen, so callers must test the result.
juce::Component* MachineView::helpAnchor()
{
    // isVisible() tells just a component's own state, so the loop climbs through the parents and
    // stops below this view, whose own visibility is not tested. A component without width or
    // height counts as hidden.
    const auto showsWithParents = [this](juce::Component& c)
    {
        if (c.getWidth() <= 0 || c.getHeight() <= 0)
            return false;
        for (auto* p = &c; p != nullptr && p != this; p = p->getParentComponent())
            if (!p->isVisible())
                return false;
        return true;
    };
    if (showsWithParents(mParts.header->helpButton))
        return &mParts.header->helpButton;
    return nullptr;
}

void MachineView::setHeaderMenuHandler(std::function<void(juce::Component&)> handler)
{
    // An empty handler is passed on as empty. Wrapped in the lambda below it would look like a set
    // one and throw when called.
    if (!handler)
        return mParts.header->setMenuHandler({});
    // The lambda is kept inside the header it refers to, and holds it weakly. The handler receives
    // the menu button itself.
    mParts.header->setMenuHandler(
        [weak = juce::Component::SafePointer<HeaderComponent>(mParts.header.get()), handler = std::move(handler)]
        {
            if (weak != nullptr)
                handler(weak->menuButton);
        });
}
} // namespace ovra::ui::mainview
