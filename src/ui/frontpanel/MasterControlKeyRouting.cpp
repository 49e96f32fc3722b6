// Where a press of a function key or a numpad digit goes: the page model answers from its pages
// and the facts the panel gathers here, and the panel performs the answer. Also the resets that
// opening a segment prompt makes.
#include "ui/frontpanel/MasterControlComponent.h"

#include "effects/EffectType.h"
#include "model/BankMultiMode.h"
#include "model/MixDefineCommand.h"
#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "model/PadNumbering.h"

#include "frontpanel/PerformanceModeState.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// The arrows' auto-repeat while the tempo is typed.
constexpr int arrowRepeatDelayMs = 400;
// A held arrow repeats first after 400 ms and then every 60 ms, about sixteen steps a second.
constexpr int arrowRepeatIntervalMs = 60;
} // namespace

void MasterControlComponent::onNavButton(int key)
{
    // An installed override takes the key whole: no facts are gathered and no route is performed.
    // Digits do not pass through it.
    if (keyOverride)
        return keyOverride(key);
    performKeyRoute(mPages.routeKey(key, keyFacts()));
}

void MasterControlComponent::onNumpadDigit(int digit)
{
    performKeyRoute(mPages.routeDigit(digit, keyFacts()));
}

// Asks the page model with the same facts that onNumpadDigit routes by, so this answer and the
// handling of a press rest on one view of the panel.
bool MasterControlComponent::wantsNumpad() const
{
    return mPages.takesNumpad(keyFacts());
}

bool MasterControlComponent::isAtRestScreen() const
{
    return mPages.isAtRest(keyFacts());
}

bool MasterControlComponent::isAnyModalPanelOpen() const
{
    return mPages.holdsModalPanel(keyFacts());
}

// Builds a fresh snapshot for each question, so nothing here can go stale between presses. A model
// that is not attached leaves its facts false or at their defaults, which lets the page model
// decide without null checks.
frontpanel::PanelKeyFacts MasterControlComponent::keyFacts() const
{
    // Asked on every press and every numpad follow tick: a fact that costs a look-up is gathered
    // only in the state that reads it.
    using Facts = frontpanel::PanelKeyFacts;
    Facts facts;
    facts.songEditorActive = mModels.songEditor != nullptr && mModels.songEditor->active;
    facts.performanceAttached = mModels.performance != nullptr;
    facts.faderMode = faderMode();
    facts.screenModeAttached = mModels.screenMode != nullptr;
    facts.clockSourceExternal = mSync.isClockSourceExternal();
    // The clock is asked only during tempo entry; at other times this reads false even if an
    // external clock runs.
    facts.externalClockRunning = mPages.tempo.isActive() && services.clock->isExternalClockActive();
    // True only on the swing page with a machine mode other than 0, so it says nothing about the
    // mode elsewhere.
    facts.machineMode = facts.faderMode == FaderMode::swingScreen && services.clock->getSp1200Mode() != 0;
    // Both pad facts serve the truncate page and stay at their defaults in other modes. A pad
    // counts as in multi when its bank has a multi mode whose active mode is not 0.
    if (mModels.padManager != nullptr && facts.faderMode == FaderMode::truncateMode)
    {
        const int pad = mModels.padManager->getSelectedPad();
        facts.selectedPadHasSample = padSampleIdText(mModels.padManager, pad).isNotEmpty();
        const auto* multi = mModels.padManager->bankMultiMode(ovra::bankOfPad(pad));
        facts.selectedPadInMulti = multi != nullptr && multi->getActiveMode() != 0;
    }
    auto target = ovra::EffectChainTarget::Pad;
    int index = 0;
    // Outside the two FX modes, or when no chain is found, effectSlot keeps its default, which is
    // distinct from having looked and found the slot empty.
    if ((facts.faderMode == FaderMode::masterEffectsMode || facts.faderMode == FaderMode::padEffectsMode) &&
        mModels.effects != nullptr && mFaders.effectChainOfMode(target, index))
        facts.effectSlot = mFaders.slotAt(target, index, mModels.performance->getSelectedEffectSlot()).isValid()
                               ? Facts::EffectSlot::filled
                               : Facts::EffectSlot::empty;
    facts.menuOpen = isMenuOpen();
    if (const int item = pendingSetupItem(); item == SetupItem::deleteSoundItem)
        facts.pendingItem = Facts::PendingItem::deleteSound;
    else if (item == SetupItem::exitMultiItem)
        facts.pendingItem = Facts::PendingItem::exitMulti;
    facts.highlightConfirms = mModels.menuNav != nullptr && mModels.menuNav->highlightedItemFlag();
    facts.menuDigitsTyped = mModels.menuNav != nullptr && mModels.menuNav->numpad().getDigitCount() != 0;
    // Means that mixes exist while their list is open; with the list closed it is false whatever
    // the project holds.
    facts.mixesExist = isPageOpen(Page::mixSelect) && mMixes.mixesTree().isValid();
    facts.projectListBusy = mDisk.isListBusy();
    facts.multiPitchPage = mPages.multi.kind == SetupItem::multiPitchItem;
    return facts;
}

// Offers the verb to the page, prompt, fader and effect handlers in turn. Each returns true once
// it has handled the verb, which stops the search; the panel handler takes the rest. A new verb
// needs a case in one of them, or the press does nothing.
void MasterControlComponent::performKeyRoute(const frontpanel::KeyRoute& route)
{
    // The editor is left before the verb runs, so the verb acts on a panel that is no longer
    // editing.
    if (route.leavesSongEditor)
        leaveSongEditor();
    if (!performPageVerb(route) && !performFaderVerb(route))
        performPanelVerb(route);
}

bool MasterControlComponent::performPageVerb(const frontpanel::KeyRoute& route)
{
    using Verb = frontpanel::KeyVerb;
    switch (route.verb)
    {
        case Verb::songEditorEnter:
            // The comma runs the void call and then returns true, marking the verb as handled.
            return enterInSongEditor(), true;
        case Verb::songEditorNext:
            // The editor is used unchecked here. These verbs must be routed only while
            // songEditorActive holds, which keyFacts reports as false without an editor.
            return mModels.songEditor->selectNext(), true;
        case Verb::songEditorPrevious:
            return mModels.songEditor->selectPrevious(), true;
        case Verb::songEditorDigit:
            return mModels.songEditor->numberKey(route.value), true;
        case Verb::applyMix:
            return mMixes.applyHighlighted(), true;
        case Verb::stepMix:
            return mMixes.stepList(route.value), true;
        case Verb::closeMixList:
            return mMixes.closeList(), true;
        case Verb::answerYes:
        case Verb::answerNo:
            return answerConfirmPrompt(route.verb == Verb::answerYes), true;
        case Verb::chooseSaveOption:
            return mDisk.chooseSaveOption(), true;
        case Verb::closeSavePage:
            return mDisk.closeSavePage(), true;
        case Verb::cancelExport:
            services.disk->onCancelExport();
            return true;
        case Verb::listDigit:
            return listPageDigit(route.page, route.value), true;
        case Verb::navigateList:
            return navigateList(route.page, route.action), true;
        case Verb::toggleClockRow:
            return mSync.toggleClockRow(), true;
        case Verb::closeClockPage:
            return mSync.closeClockPage(), true;
        case Verb::stepClockSetting:
            return mSync.changeClockSetting(), true;
        case Verb::closeMachineModePage:
            return mSync.closeMachineModePage(), true;
        case Verb::stepMachineMode:
            return mSync.stepMachineMode(route.value), true;
        case Verb::confirmTruncate:
            return confirmTruncate(), true;
        case Verb::confirmDeleteSound:
            return confirmDeleteSound(), true;
        case Verb::confirmNormalize:
            return confirmNormalize(), true;
        case Verb::confirmResample:
            return confirmPadResample(), true;
        case Verb::closePadPrompt:
            // Takes the page from the route, so one verb serves several pad prompts; the redraw
            // then removes the closed prompt from the display.
            closePadPrompt(route.page);
            return refreshLcd(), true;
        default:
            // Not a page verb: the prompt handler looks next, and its false is what passes the
            // verb on to the fader handlers.
            return performPromptVerb(route);
    }
}

bool MasterControlComponent::performPromptVerb(const frontpanel::KeyRoute& route)
{
    using Verb = frontpanel::KeyVerb;
    switch (route.verb)
    {
        case Verb::eraseDigit:
            return mSegments.eraseDigit(route.value), true;
        case Verb::executeErase:
            return mSegments.executeErase(), true;
        case Verb::copyDigit:
            return mSegments.copyDigit(route.value), true;
        case Verb::copySegment:
            return mSegments.copyOrAppend(), true;
        case Verb::answerMultiModeYes:
        case Verb::answerMultiModeNo:
            return mMulti.answer(route.verb == Verb::answerMultiModeYes), true;
        case Verb::stepMultiPitch:
            return mMulti.stepPitch(route.value), true;
        default:
            return false;
    }
}

bool MasterControlComponent::performFaderVerb(const frontpanel::KeyRoute& route)
{
    using Verb = frontpanel::KeyVerb;
    switch (route.verb)
    {
        case Verb::samplingKey:
            // The sampling page turns the key into an answer and mSampling carries it out. The
            // tempo key and the digits below take the same two steps.
            return mSampling.run(mPages.sampling.navKey(route.value)), true;
        case Verb::samplingTempoKey:
            return mSampling.run(mPages.sampling.tempoKey()), true;
        case Verb::samplingDigit:
            return mSampling.run(mPages.sampling.digit(route.value)), true;
        case Verb::toggleFilterBypass:
            // The model changes first and the page is drawn afterwards, so the display shows the
            // new state; the next two verbs keep that order.
            mModels.performance->toggleSelectedPadFilterBypass();
            return drawFilterPage(), true;
        case Verb::stepFilterMode:
            mModels.performance->stepFilterSubMode(route.value);
            return drawFilterPage(), true;
        case Verb::stepChannel:
            mModels.performance->stepChannelAssignment(route.value);
            mPages.channel.clear();
            return drawChannelAssignPage(), true;
        case Verb::channelDigit:
            return channelAssignDigit(route.value), true;
        case Verb::stepQuantize:
            return mSetup.stepQuantize(route.value), true;
        case Verb::stepSegmentLength:
            return mSetup.stepSegmentLength(route.value), true;
        case Verb::stepTimeSignature:
            return mSetup.stepTimeSignature(route.value), true;
        case Verb::stepSwing:
            // Digits typed so far are dropped before the step, so they can't join with digits
            // typed after it.
            mPages.swing.clear();
            mSetup.stepSwing(route.value);
            return mSetup.drawSwingPage(), true;
        case Verb::swingDigit:
            return mSetup.swingDigit(route.value), true;
        case Verb::clearSwingDigits:
            return mPages.swing.clear(), true;
        case Verb::stepCountIn:
            return mSetup.stepCountIn(route.value), true;
        case Verb::refuseTruncateInMulti:
            // The press counts as handled although nothing is opened, so no later handler acts on
            // it.
            return showLcdMessageTransient("Exit Multi mode first", transientMs), true;
        case Verb::openTruncatePrompt:
            return openTruncatePrompt(), true;
        default:
            return performEffectVerb(route);
    }
}

bool MasterControlComponent::performEffectVerb(const frontpanel::KeyRoute& route)
{
    using Verb = frontpanel::KeyVerb;
    switch (route.verb)
    {
        // Adding and removing redraw the display themselves and return at once. The cases that
        // break share the redraw below the switch.
        case Verb::addBrowsedEffect:
            return addBrowsedEffect(), true;
        case Verb::removeSelectedEffect:
            return removeSelectedEffect(), true;
        case Verb::closeEffectPage:
            closePage(route.page);
            // Only the remove prompt raises the pending flag on opening. The browser doesn't, so
            // closing it must not clear a flag set by something else.
            if (route.page == Page::effectRemovePrompt)
                setPendingPrompt(false);
            break;
        case Verb::stepEffectBrowser:
            // The page model is given the list's length with each step, since the effect menu
            // itself is known only here.
            mPages.effectBrowser.step(route.value, static_cast<int>(ovra::effectMenuOrder().size()));
            break;
        // Has no work of its own; the shared redraw below is the whole action.
        case Verb::redrawEffectPage:
            break;
        case Verb::stepEffectSlot:
            mModels.performance->stepEffectSlot(route.value);
            break;
        case Verb::selectEffectSlot:
            mModels.performance->selectEffectSlot(route.value);
            break;
        case Verb::openEffectRemovePrompt:
            openPage(Page::effectRemovePrompt);
            setPendingPrompt(true);
            break;
        case Verb::openEffectBrowser:
            openPage(Page::effectBrowser);
            mPages.effectBrowser.start();
            break;
        default:
            return false;
    }
    refreshLcd();
    return true;
}

// The last handler in the chain, so a verb unknown here is dropped without a sign.
void MasterControlComponent::performPanelVerb(const frontpanel::KeyRoute& route)
{
    using Verb = frontpanel::KeyVerb;
    switch (route.verb)
    {
        case Verb::endTempoEntry:
            return endTempoEntry();
        case Verb::refuseTempoExternal:
            // Menus, fader pages and typed numbers are left even though the entry is refused, so
            // the notice appears over the same state that an accepted entry starts from.
            leaveForTempoEntry();
            return showLcdLinesTransient({"External Sync", "is enabled", "Tempo can't be", "changed manually"},
                                         2500);
        case Verb::beginTempoEntry:
            leaveForTempoEntry();
            // Without a screen mode the panel still returns to neutral, but no typing begins.
            if (mModels.screenMode != nullptr)
                beginTempoEntry();
            return;
        case Verb::tempoDigit:
            return mHome.enterTempoDigit(route.value);
        case Verb::commitTempoEntry:
            return mHome.commitTempoEntry();
        case Verb::stepTempo:
            return mHome.stepTempo(route.value);
        case Verb::highlightNext:
            return mModels.menuNav->highlightNext();
        case Verb::highlightPrevious:
            return mModels.menuNav->highlightPrevious();
        case Verb::selectHighlightedNow:
            return selectHighlightedNow();
        case Verb::confirmExitMulti:
            return confirmExitMultiItem();
        case Verb::confirmHighlighted:
            return mModels.menuNav->confirmHighlighted();
        case Verb::selectHighlighted:
            return mModels.menuNav->selectHighlighted();
        case Verb::menuDigit:
            return mModels.menuNav->handleDigit(route.value);
        case Verb::followHome:
            return mHome.followHomePosition();
        case Verb::stepHome:
            return mHome.stepHomeNumber(route.value);
        case Verb::homeDigit:
            return mHome.typeHomeDigit(route.value);
        default:
            return;
    }
}

//==============================================================================
void MasterControlComponent::enterInSongEditor()
{
    auto& editor = *mModels.songEditor;
    // An open prompt takes the key before typed digits do. Otherwise one digit, 4, assigns segment
    // 4, while 4 and 7 assign 4 * 10 + 7 = 47. With no prompt and no digits the key does nothing.
    if (editor.repeatPromptOpen)
        editor.confirmRepeat();
    else if (editor.tempoPromptOpen)
        editor.confirmTempo();
    else if (editor.mixPromptOpen)
        editor.confirmMix();
    else if (editor.typedDigitCount == 1)
        editor.assignSegment(editor.typedDigits[0]);
    else if (editor.typedDigitCount >= 2)
        editor.assignSegment(editor.typedDigits[0] * 10 + editor.typedDigits[1]);
}

void MasterControlComponent::openTruncatePrompt()
{
    openPage(Page::truncatePrompt);
    // The page and the flag belong together: whoever closes this prompt must also clear the flag,
    // as cancelEverythingForSegmentPrompt does.
    setPendingPrompt(true);
    // The prompt writes all four rows straight to the display, so the old contents and any
    // blinking are removed first.
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "Make Truncation", lcdCentre);
    mLcd->setLine(1, "Permanent?", lcdCentre);
    mLcd->setLine(2, "(yes / no)", lcdCentre);
    mLcd->setLine(3, "Cannot be undone", lcdCentre);
}

void MasterControlComponent::leaveForTempoEntry()
{
    closeOpenMenu();
    setFaderModeToNeutral();
    // A home number still being typed is given up, so that it and the tempo are not typed at the
    // same time.
    if (mPages.home.isTyping())
    {
        dropHomeNumberEntry();
        refreshHomePage();
    }
}

void MasterControlComponent::onNumpadRelease(int digit)
{
    // The home page hears of every release, whatever is on screen, because its call comes first in
    // the condition. The digit is entered only if that page accepts the release and the panel is
    // at rest by then.
    if (mPages.home.release(digit) && isAtRestScreen())
        enterSegmentDigit(digit);
}

void MasterControlComponent::dropHomeNumberEntry()
{
    mPages.home.drop();
}

//==============================================================================
void MasterControlComponent::leaveSongEditor()
{
    // Cancels the editing, unlike toggleSongEditor, which ends it with setEditing(false). Does
    // nothing when the editor is absent or idle, so callers need not check.
    if (mModels.songEditor != nullptr && mModels.songEditor->active)
        mModels.songEditor->cancelEditing();
}

void MasterControlComponent::setFaderModeToNeutral()
{
    // Leaving the channel-assign page commits its edit inside setFaderMode.
    if (mModels.performance != nullptr && mModels.performance->getMode() != FaderMode::neutralMode)
        mModels.performance->setFaderMode(FaderMode::neutralMode);
}

// Calls closeMenu only if a menu is open, so callers may use this without knowing the menu's
// state.
void MasterControlComponent::closeOpenMenu()
{
    if (mModels.menuNav != nullptr && mModels.menuNav->getCurrentMenu() != frontpanel::MenuNavigationManager::noMenu)
        mModels.menuNav->closeMenu();
}

void MasterControlComponent::setArrowAutoRepeat(bool on)
{
    // Both arrows are switched together; whoever ends the tempo entry has to turn this off again,
    // or a held arrow would go on repeating.
    leftKey().setAutoRepeat(on, arrowRepeatDelayMs, arrowRepeatIntervalMs);
    rightKey().setAutoRepeat(on, arrowRepeatDelayMs, arrowRepeatIntervalMs);
}

// Clears the panel for an erase or copy prompt, so two questions never compete for the same keys.
// It may be called in any state: the steps either test for something open or reset to a fixed
// value.
void MasterControlComponent::cancelEverythingForSegmentPrompt()
{
    // The pending flag is cleared only if this prompt was open, so a flag set on behalf of
    // something else is not lost here.
    if (isPageOpen(Page::truncatePrompt))
    {
        closePage(Page::truncatePrompt);
        setPendingPrompt(false);
    }
    closePage(Page::deletePrompt);
    // The remembered pad goes with its prompt, -1 standing for none; a number left behind would
    // outlive the question it belonged to. The normalize and resample prompts are treated alike.
    mPages.deletePad = -1;
    closePage(Page::normalizePrompt);
    mPages.normalizePad = -1;
    closePage(Page::resamplePrompt);
    mPages.resamplePad = -1;
    closePage(Page::multiMode);
    mPages.multi.close();
    if (mPages.home.isTyping())
    {
        dropHomeNumberEntry();
        refreshHomePage();
    }
    if (mPages.tempo.isActive())
    {
        mPages.tempo.end();
        // Ending the tempo entry has to return the arrows to single steps too, since the segment
        // prompt starts with no tempo being typed.
        setArrowAutoRepeat(false);
        refreshHomePage();
    }
    mLcdWriter.endTransient();
    // Leaving the fader mode can commit an edit, as on the channel-assign page, so this step does
    // more than change the display.
    setFaderModeToNeutral();
    closeOpenMenu();
}

void MasterControlComponent::beginErasePrompt()
{
    // Checked before anything is cancelled, so a panel without a sequencer keeps its pages instead
    // of losing them to a prompt that can't open.
    if (mModels.sequencerState == nullptr)
        return;
    cancelEverythingForSegmentPrompt();
    mSegments.beginErase();
}

void MasterControlComponent::beginCopySegmentPrompt()
{
    if (mModels.sequencerState == nullptr)
        return;
    // The same order as for erasing: the panel is emptied first and the prompt started last, or
    // the cancelling would act on the new prompt's state.
    cancelEverythingForSegmentPrompt();
    mSegments.beginCopy();
}

// The first press opens the prompt and the second closes it. Closing goes through
// closeSegmentPrompt, whose false means it was not open.
void MasterControlComponent::toggleErasePrompt()
{
    if (!closeSegmentPrompt(Page::erase))
        beginErasePrompt();
}

void MasterControlComponent::toggleCopySegmentPrompt()
{
    if (!closeSegmentPrompt(Page::copy))
        beginCopySegmentPrompt();
}

bool MasterControlComponent::closeSegmentPrompt(Page page)
{
    // Returns before the redraw when the page isn't open, so the toggles can go straight on to
    // opening it.
    if (!isPageOpen(page))
        return false;
    closePage(page);
    refreshLcd();
    return true;
}

void MasterControlComponent::onPadPressedDuringPrompt(int pad)
{
    // The pad is passed on without checking that a prompt is open; that is left to the caller and
    // to mSegments.
    mSegments.pickPad(pad);
}
} // namespace ovra::ui
