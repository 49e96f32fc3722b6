// Where a press of a function key or a numpad digit goes: the pages and prompts are asked in a
// fixed order and the first that claims the press gets it, then the fader mode, the open menu, the
// typed tempo and the home page.
#include "frontpanel/LcdPageModel.h"

#include "frontpanel/PerformanceModeState.h"

namespace ovra::frontpanel
{
namespace
{
using Mode = PerformanceModeState::Mode;

// Every key but the left arrow counts as a step forward, so callers sort out Enter first, and
// faderModeKey lets Tempo pass before it gets this far.
int stepOfKey(int key) noexcept
{
    return key == leftKey ? -1 : 1;
}

// Anything but stepBack gives 1, even an action that is no step. Where that matters,
// routePageAction asks isStep first.
int stepOfAction(PageAction action) noexcept
{
    return action == PageAction::stepBack ? -1 : 1;
}

bool isStep(PageAction action) noexcept
{
    return action == PageAction::stepBack || action == PageAction::stepForward;
}

// A fader page that holds the LCD and the keys: channel assign, the effect and sampling modes
// and the set-up screens.
bool faderPageHoldsPanel(int mode) noexcept
{
    // This leans on the order of the modes: one added after masterEffectsMode holds the panel too,
    // which changes the answers of isAtRest and holdsModalPanel.
    return mode == Mode::channelAssignMode || mode >= Mode::masterEffectsMode;
}

bool isEffectMode(int mode) noexcept
{
    return mode == Mode::masterEffectsMode || mode == Mode::padEffectsMode;
}

bool isSetupScreen(int mode) noexcept
{
    // A range check, so the set-up screens must stay next to each other in Mode, with
    // quantizeScreen first and countInScreen last.
    return mode >= Mode::quantizeScreen && mode <= Mode::countInScreen;
}

// A yes/no prompt of a pad verb: yes performs the verb, no closes the prompt.
KeyRoute padPromptRoute(Page page, PageAction action, KeyVerb yesVerb)
{
    if (action == PageAction::confirm)
        return KeyRoute::onPage(yesVerb, page);
    if (action == PageAction::cancel)
        return KeyRoute::onPage(KeyVerb::closePadPrompt, page);
    // An empty route carries KeyVerb::none: the press counts as taken, and neither the menu nor
    // the home page behind the prompt gets it.
    return {};
}

// A list page: its own digits, else its arrows, Enter and Tempo unless the list is busy.
KeyRoute listRoute(Page page, PageAction action, int digit, bool busy)
{
    // The page's own digits are routed before the busy check, so they reach the panel even while
    // the list is being filled or a restore runs.
    if (action == PageAction::ownDigit)
        return KeyRoute::onPage(KeyVerb::listDigit, page, digit);
    if (busy)
        return {};
    // All remaining actions share one verb, and the action travels along so that the panel can
    // tell an arrow from Enter or Tempo.
    auto route = KeyRoute::onPage(KeyVerb::navigateList, page);
    route.action = action;
    return route;
}

KeyRoute mixListRoute(PageAction action, const PanelKeyFacts& facts)
{
    // Without stored mixes there is nothing to step through or apply, so whichever key is pressed
    // closes the list.
    if (!facts.mixesExist)
        return KeyRoute::of(KeyVerb::closeMixList);
    switch (action)
    {
        case PageAction::confirm:
            return KeyRoute::of(KeyVerb::applyMix);
        case PageAction::stepForward:
        case PageAction::stepBack:
            return KeyRoute::of(KeyVerb::stepMix, stepOfAction(action));
        // A key that neither confirms nor steps closes the list. Digits are treated differently:
        // routeDigit takes those that do not confirm and leaves the list open.
        default:
            return KeyRoute::of(KeyVerb::closeMixList);
    }
}

KeyRoute confirmRoute(std::optional<bool> answer)
{
    // A press that is no answer is swallowed, so the prompt stays open and nothing behind it
    // reacts.
    if (!answer)
        return {};
    return KeyRoute::of(*answer ? KeyVerb::answerYes : KeyVerb::answerNo);
}

// An effect page of the effect fader modes: Enter adds or removes, Tempo or 7 closes it, the
// arrows browse the effects (the remove prompt only redraws).
KeyRoute effectPageRoute(Page page, PageAction action, bool byKey)
{
    if (action == PageAction::confirm)
        return KeyRoute::onPage(
            page == Page::effectBrowser ? KeyVerb::addBrowsedEffect : KeyVerb::removeSelectedEffect, page);
    // From the numpad only confirm and cancel do something. The other digits are taken without
    // effect, so they cannot select a slot while an effect page is open.
    if (!byKey)
        return action == PageAction::cancel ? KeyRoute::onPage(KeyVerb::closeEffectPage, page) : KeyRoute{};
    // A key that does not confirm is treated as an arrow here without asking isStep.
    if (page == Page::effectBrowser)
        return KeyRoute::onPage(KeyVerb::stepEffectBrowser, page, stepOfAction(action));
    return KeyRoute::onPage(KeyVerb::redrawEffectPage, page);
}

// An open effect page gets the key first. Otherwise the arrows move between the slots, and Enter
// depends on the selected slot: a filled one asks to remove its effect, an empty one opens the
// browser.
KeyRoute effectModeKey(int key, const OpenPages& open, const PanelKeyFacts& facts)
{
    if (const auto page = open.firstOpenOf({Page::effectBrowser, Page::effectRemovePrompt}))
        return effectPageRoute(*page, OpenPages::actionOfKey(*page, key), true);
    if (key != enterKey)
        return KeyRoute::of(KeyVerb::stepEffectSlot, stepOfKey(key));
    switch (facts.effectSlot)
    {
        case PanelKeyFacts::EffectSlot::filled:
            return KeyRoute::of(KeyVerb::openEffectRemovePrompt);
        case PanelKeyFacts::EffectSlot::empty:
            return KeyRoute::of(KeyVerb::openEffectBrowser);
        case PanelKeyFacts::EffectSlot::noChain:
            break;
    }
    // With no chain there is no slot to act on, so Enter only has the page drawn again.
    return KeyRoute::of(KeyVerb::redrawEffectPage);
}

// The arrows of a set-up screen step its value; Enter is taken and does nothing.
KeyRoute setupScreenKey(int key, KeyVerb stepVerb)
{
    return key == enterKey ? KeyRoute{} : KeyRoute::of(stepVerb, stepOfKey(key));
}

// The two kinds of empty answer differ: std::nullopt means that the mode does not claim the key
// and routeKey asks on, while an empty KeyRoute means that the key is taken and does nothing.
std::optional<KeyRoute> faderModeKey(int key, const OpenPages& open, const PanelKeyFacts& facts)
{
    // Without a performance manager the fader mode is not looked at, and the key goes on to the
    // menu, the typed tempo or the home page.
    if (!facts.performanceAttached || key == tempoKey)
        return std::nullopt;
    switch (facts.faderMode)
    {
        case Mode::samplingMode:
            return KeyRoute::of(KeyVerb::samplingKey, key);
        case Mode::filterMode:
            return key == enterKey ? KeyRoute::of(KeyVerb::toggleFilterBypass)
                                   : KeyRoute::of(KeyVerb::stepFilterMode, stepOfKey(key));
        case Mode::channelAssignMode:
            return setupScreenKey(key, KeyVerb::stepChannel);
        case Mode::masterEffectsMode:
        case Mode::padEffectsMode:
            return effectModeKey(key, open, facts);
        case Mode::quantizeScreen:
            return setupScreenKey(key, KeyVerb::stepQuantize);
        case Mode::segmentLengthScreen:
            return setupScreenKey(key, KeyVerb::stepSegmentLength);
        case Mode::timeSignatureScreen:
            return setupScreenKey(key, KeyVerb::stepTimeSignature);
        case Mode::swingScreen:
            return setupScreenKey(key, KeyVerb::stepSwing);
        case Mode::countInScreen:
            return setupScreenKey(key, KeyVerb::stepCountIn);
        // Modes without keys of their own, the truncate mode among them, leave the arrows and
        // Enter to whatever comes next in routeKey.
        default:
            return std::nullopt;
    }
}

KeyRoute menuKey(int key, const PanelKeyFacts& facts)
{
    if (key == rightKey)
        return KeyRoute::of(KeyVerb::highlightNext);
    if (key == leftKey)
        return KeyRoute::of(KeyVerb::highlightPrevious);
    // After the arrows only Enter is left, as routeKey deals with Tempo before the menu. A pending
    // item has its own verb and goes before highlightConfirms.
    if (facts.pendingItem == PanelKeyFacts::PendingItem::deleteSound)
        return KeyRoute::of(KeyVerb::selectHighlightedNow);
    if (facts.pendingItem == PanelKeyFacts::PendingItem::exitMulti)
        return KeyRoute::of(KeyVerb::confirmExitMulti);
    return KeyRoute::of(facts.highlightConfirms ? KeyVerb::confirmHighlighted : KeyVerb::selectHighlighted);
}

// This always returns a route, never std::nullopt, so in the effect modes no digit reaches the
// typed tempo, the menu or the home page.
std::optional<KeyRoute> effectModeDigit(int digit, const OpenPages& open)
{
    if (const auto page = open.firstOpenOf({Page::effectBrowser, Page::effectRemovePrompt}))
        return effectPageRoute(*page, OpenPages::actionOfDigit(*page, digit), false);
    // Digits count slots from 1 and the route from 0: digit 3 gives value 2. Digits 0 and 9 are
    // taken and do nothing.
    if (digit >= 1 && digit <= 8)
        return KeyRoute::of(KeyVerb::selectEffectSlot, digit - 1);
    return KeyRoute{};
}

std::optional<KeyRoute> faderModeDigit(int digit, const OpenPages& open, bool tempoActive,
                                       const PanelKeyFacts& facts)
{
    // Without a performance manager the typed tempo is the only entry asked here. If it is not
    // active, the digit goes on to the menu or the home page.
    if (!facts.performanceAttached)
        return tempoActive ? std::optional(KeyRoute::of(KeyVerb::tempoDigit, digit)) : std::nullopt;
    // These modes come before the typed tempo and keep their digits even while a tempo entry is
    // active.
    switch (facts.faderMode)
    {
        case Mode::channelAssignMode:
            return KeyRoute::of(KeyVerb::channelDigit, digit);
        case Mode::masterEffectsMode:
        case Mode::padEffectsMode:
            return effectModeDigit(digit, open);
        case Mode::samplingMode:
            return KeyRoute::of(KeyVerb::samplingDigit, digit);
        default:
            break;
    }
    // The typed tempo goes before the swing page and the other set-up screens: with an entry
    // active on the swing page, a digit belongs to the tempo.
    if (tempoActive)
        return KeyRoute::of(KeyVerb::tempoDigit, digit);
    if (facts.faderMode == Mode::swingScreen)
        return facts.machineMode ? KeyRoute::of(KeyVerb::clearSwingDigits)
                                 : KeyRoute::of(KeyVerb::swingDigit, digit);
    // The remaining set-up screens have no number entry. Their digits are taken here, since
    // std::nullopt would pass them on to the open menu or the home page.
    if (isSetupScreen(facts.faderMode))
        return KeyRoute{};
    return std::nullopt;
}

KeyRoute menuDigit(int digit, const PanelKeyFacts& facts)
{
    // 9 answers yes only while no number is being typed. After a typed 1, a 9 is an ordinary digit
    // and goes out as menuDigit with value 9, even when an item waits for its answer.
    if (digit == 9 && !facts.menuDigitsTyped)
    {
        if (facts.pendingItem == PanelKeyFacts::PendingItem::deleteSound)
            return KeyRoute::of(KeyVerb::selectHighlightedNow);
        if (facts.pendingItem == PanelKeyFacts::PendingItem::exitMulti)
            return KeyRoute::of(KeyVerb::confirmExitMulti);
    }
    return KeyRoute::of(KeyVerb::menuDigit, digit);
}
} // namespace

//==============================================================================
KeyRoute LcdPageModel::routeKey(int key, const PanelKeyFacts& facts) const
{
    // The order of the checks decides who gets the key, and the first that claims it ends the
    // search. Moving a check changes the keys of each page below it. An active song editor comes
    // before all others.
    if (facts.songEditorActive)
    {
        if (key == enterKey)
            return KeyRoute::of(KeyVerb::songEditorEnter);
        if (key == rightKey)
            return KeyRoute::of(KeyVerb::songEditorNext);
        if (key == leftKey)
            return KeyRoute::of(KeyVerb::songEditorPrevious);
        // A key the editor does not use is routed again as if the editor were already left. The
        // copy has songEditorActive cleared, so the call goes only one level deep, and the flag
        // tells the panel to leave the editor before it performs the verb.
        auto afterEditor = facts;
        afterEditor.songEditorActive = false;
        auto route = routeKey(key, afterEditor);
        route.leavesSongEditor = true;
        return route;
    }
    if (openPages.isOpen(Page::mixSelect))
        return mixListRoute(OpenPages::actionOfKey(Page::mixSelect, key), facts);
    if (confirm.isOpen())
        return confirmRoute(ConfirmPrompt::answerOfKey(key));
    // A key press has no digit, so -1 is passed in its place.
    if (const auto page = openPages.keyPage())
        return routePageAction(*page, OpenPages::actionOfKey(*page, key), -1, facts);
    // The sampling mode has its own use for Tempo, so it must be asked before the general Tempo
    // handling, which would start a tempo entry.
    if (key == tempoKey && facts.faderMode == Mode::samplingMode)
        return KeyRoute::of(KeyVerb::samplingTempoKey);
    if (key == tempoKey)
    {
        // An active entry is ended before the clock source is looked at, so Tempo can still close
        // an entry after the external clock was chosen. Only beginning a new one is refused.
        if (tempo.isActive())
            return KeyRoute::of(KeyVerb::endTempoEntry);
        return KeyRoute::of(facts.clockSourceExternal ? KeyVerb::refuseTempoExternal
                                                      : KeyVerb::beginTempoEntry);
    }
    // faderModeKey has no case for the truncate mode, so its Enter is handled here. When the pad
    // has no sample, Enter falls through to the menu, the typed tempo or the home page.
    if (key == enterKey && facts.faderMode == Mode::truncateMode && facts.selectedPadHasSample)
        return KeyRoute::of(facts.selectedPadInMulti ? KeyVerb::refuseTruncateInMulti
                                                     : KeyVerb::openTruncatePrompt);
    if (const auto route = faderModeKey(key, openPages, facts))
        return *route;
    // For keys the open menu goes before the typed tempo. For digits it is the other way round:
    // routeDigit asks faderModeDigit, and with it the typed tempo, before the menu.
    if (facts.menuOpen)
        return menuKey(key, facts);
    if (tempo.isActive())
    {
        // The keys are still taken while the external clock runs, so the arrows do not step the
        // home page behind the entry.
        if (facts.externalClockRunning)
            return {};
        // Enter with nothing typed closes the entry and leaves the tempo alone, since committing
        // would read each untyped digit as 0.
        if (key == enterKey)
            return KeyRoute::of(tempo.digitCount() > 0 ? KeyVerb::commitTempoEntry : KeyVerb::endTempoEntry);
        return KeyRoute::of(KeyVerb::stepTempo, key == rightKey ? 1 : -1);
    }
    if (!facts.screenModeAttached)
        return {};
    if (key == enterKey)
        return KeyRoute::of(KeyVerb::followHome);
    return KeyRoute::of(KeyVerb::stepHome, key == rightKey ? 1 : -1);
}

KeyRoute LcdPageModel::routeDigit(int digit, const PanelKeyFacts& facts) const
{
    // Unlike a key, a digit never leaves the song editor: all of them are the editor's.
    if (facts.songEditorActive)
        return KeyRoute::of(KeyVerb::songEditorDigit, digit);
    if (openPages.isOpen(Page::mixSelect))
        return OpenPages::actionOfDigit(Page::mixSelect, digit) == PageAction::confirm
                   ? KeyRoute::of(KeyVerb::applyMix)
                   : KeyRoute{};
    if (confirm.isOpen())
        return confirmRoute(ConfirmPrompt::answerOfDigit(digit));
    if (const auto page = openPages.keyPage())
        return routePageAction(*page, OpenPages::actionOfDigit(*page, digit), digit, facts);
    // An empty KeyRoute inside the optional also ends the search here: the mode took the digit and
    // did nothing with it.
    if (const auto route = faderModeDigit(digit, openPages, tempo.isActive(), facts))
        return *route;
    if (facts.menuOpen)
        return menuDigit(digit, facts);
    if (!facts.screenModeAttached)
        return {};
    return KeyRoute::of(KeyVerb::homeDigit, digit);
}

// Keys and digits meet here as the same actions, so Enter and its digit lead to one verb. The
// digit matters only with ownDigit, and a key press passes -1 for it.
KeyRoute LcdPageModel::routePageAction(Page page, PageAction action, int digit,
                                       const PanelKeyFacts& facts) const
{
    const bool yes = action == PageAction::confirm;
    const bool no = action == PageAction::cancel;
    switch (page)
    {
        case Page::save:
            return yes  ? KeyRoute::of(KeyVerb::chooseSaveOption)
                   : no ? KeyRoute::of(KeyVerb::closeSavePage)
                        : KeyRoute{};
        case Page::projectList:
            return listRoute(page, action, digit, facts.projectListBusy);
        case Page::exportProgress:
            return no ? KeyRoute::of(KeyVerb::cancelExport) : KeyRoute{};
        case Page::mappingList:
            return listRoute(page, action, digit, false);
        case Page::history:
            // While a restore runs the list counts as busy for everything but cancel, which still
            // goes out as navigateList.
            return listRoute(page, action, digit, undoHistory.isRestoring() && !no);
        case Page::midiClock:
            if (action == PageAction::toggleRow)
                return KeyRoute::of(KeyVerb::toggleClockRow);
            if (no)
                return KeyRoute::of(KeyVerb::closeClockPage);
            return isStep(action) ? KeyRoute::of(KeyVerb::stepClockSetting, stepOfAction(action))
                                  : KeyRoute{};
        case Page::machineMode:
            if (no)
                return KeyRoute::of(KeyVerb::closeMachineModePage);
            return isStep(action) ? KeyRoute::of(KeyVerb::stepMachineMode, stepOfAction(action)) : KeyRoute{};
        case Page::truncatePrompt:
            return padPromptRoute(page, action, KeyVerb::confirmTruncate);
        case Page::deletePrompt:
            return padPromptRoute(page, action, KeyVerb::confirmDeleteSound);
        case Page::normalizePrompt:
            return padPromptRoute(page, action, KeyVerb::confirmNormalize);
        case Page::resamplePrompt:
            return padPromptRoute(page, action, KeyVerb::confirmResample);
        case Page::erase:
            if (action == PageAction::ownDigit)
                return KeyRoute::of(KeyVerb::eraseDigit, digit);
            // Confirm executes only once the page has come to its question. Before that it is
            // taken without effect, and the copy page below works the same way.
            return yes && erase.asks() ? KeyRoute::of(KeyVerb::executeErase) : KeyRoute{};
        case Page::copy:
            if (action == PageAction::ownDigit)
                return KeyRoute::of(KeyVerb::copyDigit, digit);
            return yes && copy.asks() ? KeyRoute::of(KeyVerb::copySegment) : KeyRoute{};
        case Page::multiMode:
            if (yes || no)
                return KeyRoute::of(yes ? KeyVerb::answerMultiModeYes : KeyVerb::answerMultiModeNo);
            // The arrows have a value to step only while the page shows the multi-pitch scales.
            return isStep(action) && facts.multiPitchPage
                       ? KeyRoute::of(KeyVerb::stepMultiPitch, stepOfAction(action))
                       : KeyRoute{};
        case Page::mixSelect:
        case Page::effectBrowser:
        case Page::effectRemovePrompt:
            // The mix list takes its keys before the yes/no prompt; the effect pages are reached
            // through the effect fader modes.
        case Page::liveEraseHint:
            // Takes no key.
            return {};
    }
    return {};
}

//==============================================================================
bool LcdPageModel::takesNumpad(const PanelKeyFacts& facts) const
{
    // The checks follow the order of routeDigit and should be changed together with it. False does
    // not mean that a digit has no verb: for the mix list and the effect modes routeDigit still
    // returns one.
    if (facts.songEditorActive)
        return true;
    if (openPages.isOpen(Page::mixSelect))
        return false;
    if (confirm.isOpen())
        return true;
    if (const auto page = openPages.keyPage())
        return OpenPages::takesNumpad(*page);
    const int mode = facts.faderMode;
    if (mode == Mode::channelAssignMode)
        return true;
    if (isEffectMode(mode))
        return false;
    if (mode == Mode::samplingMode)
        return sampling.takesNumpad();
    if (tempo.isActive())
        return true;
    // Of the set-up screens only the swing page has digits to type, and in the machine's own mode
    // not even that one.
    if (isSetupScreen(mode))
        return mode == Mode::swingScreen && !facts.machineMode;
    if (facts.menuOpen)
        return mode != Mode::truncateMode && mode != Mode::envelopeMode && mode != Mode::filterMode;
    return false;
}

bool LcdPageModel::isAtRest(const PanelKeyFacts& facts) const
{
    // At rest means that nothing lies over the home page: no editor, page, prompt, holding fader
    // page, tempo entry or menu, and a screen-mode manager for the page to follow.
    if (facts.songEditorActive || openPages.holdsPanel() || confirm.isOpen())
        return false;
    if (faderPageHoldsPanel(facts.faderMode) || tempo.isActive() || facts.menuOpen)
        return false;
    return facts.screenModeAttached;
}

bool LcdPageModel::holdsModalPanel(const PanelKeyFacts& facts) const
{
    // This is not the opposite of isAtRest. An open menu alone ends the rest but holds nothing:
    // with menuOpen true, highlightConfirms false and nothing else open, both methods return
    // false.
    if (facts.songEditorActive || openPages.holdsPanel() || confirm.isOpen() || tempo.isActive())
        return true;
    return faderPageHoldsPanel(facts.faderMode) || facts.highlightConfirms;
}
} // namespace ovra::frontpanel
