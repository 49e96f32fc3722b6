/*
 * Checks which verb the panel model picks for a function key or a digit, and what it reports about
 * the numpad, the rest state and modal panels. State comes from two places: LcdPageModel holds
 * open pages, prompts and typed input, while PanelKeyFacts carries what the caller knows about the
 * rest of the panel. Small setup functions change either one and can be chained, so a case is
 * written as a stack of states. The helpers then route one press on a fresh model and compare the
 * returned KeyRoute; the verb itself is not carried out here.
 */
#include "frontpanel/LcdPageModel.h"
#include "frontpanel/PerformanceModeState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using ovra::frontpanel::enterKey;
using ovra::frontpanel::KeyRoute;
using ovra::frontpanel::KeyVerb;
using ovra::frontpanel::LcdPageModel;
using ovra::frontpanel::leftKey;
using ovra::frontpanel::Page;
using ovra::frontpanel::PageAction;
using ovra::frontpanel::PanelKeyFacts;
using ovra::frontpanel::rightKey;
using ovra::frontpanel::tempoKey;

namespace
{
using RoutedMode = ovra::frontpanel::PerformanceModeState::Mode;
using PanelSetup = std::function<void(LcdPageModel&, PanelKeyFacts&)>;

// A press on the panel as it stands after setup (a performance manager and a screen-mode
// manager attached, nothing open) and where it must go.
struct PanelRouteCase
{
    // Printed when a case fails, since the loop stops at no line that would tell one case from
    // another.
    const char* what;
    // Runs before the press and may change both the model and the facts, because some states need
    // both, such as a mix list that has mixes.
    PanelSetup setup;
    // Either a function key such as enterKey or a digit from 0 to 9. The flag given to
    // expectPanelRoutes decides which reading applies, so one table must not mix the two.
    int press;
    // A default route, written {} in the tables, means that the press leads to no verb.
    KeyRoute route;
};

// Builds the route for pages that share the navigateList verb. The page tells the receiver which
// list is meant and the action tells what to do in it, so both have to match.
KeyRoute listRoute(Page page, PageAction action)
{
    auto route = KeyRoute::onPage(KeyVerb::navigateList, page);
    route.action = action;
    return route;
}

// Works on its own copy of the route, so it can wrap a temporary. The flag lets one key press do
// two things: Tempo in the song editor leaves the editor and begins the tempo entry.
KeyRoute leavingTheSongEditor(KeyRoute route)
{
    route.leavesSongEditor = true;
    return route;
}

PanelSetup withPage(Page page)
{
    // The page is captured by value because the setup runs after this function has returned.
    // Opening a page leaves those opened before it in place, which is how an export page can lie
    // over a project list in one case.
    return [page](LcdPageModel& model, PanelKeyFacts&) { model.openPages.open(page); };
}

// Takes an int because that is how the facts hold the mode. A mode counts only while a performance
// manager is attached: filter mode without one sends the right arrow to the home page.
PanelSetup inFaderMode(int mode)
{
    return [mode](LcdPageModel&, PanelKeyFacts& facts) { facts.faderMode = mode; };
}

// Runs the setups in the order given, so the second wins where both write the same fact. The order
// does not stand for priority on the panel: a prompt opened before the save page still gets Enter.
PanelSetup andThen(PanelSetup first, PanelSetup second)
{
    // Both setups are copied into the result, so chains can be nested and built from temporaries.
    return [first, second](LcdPageModel& model, PanelKeyFacts& facts)
    {
        first(model, facts);
        second(model, facts);
    };
}

// Changes nothing, because the home page is what remains when both managers are attached and
// nothing is open.
const PanelSetup atHome = [](LcdPageModel&, PanelKeyFacts&) {};
const PanelSetup inSongEditor = [](LcdPageModel&, PanelKeyFacts& facts) { facts.songEditorActive = true; };
// Routing needs just an open prompt, so everything after the text is left at its default.
const PanelSetup withConfirm = [](LcdPageModel& model, PanelKeyFacts&)
{ model.confirm.open("Clear?", {}, {}, {}); };
// The open page and the fact belong together. With the page open but mixesExist unset, Enter gives
// closeMixList, the case of a list that has nothing to step through.
const PanelSetup withMixes = [](LcdPageModel& model, PanelKeyFacts& facts)
{
    model.openPages.open(Page::mixSelect);
    facts.mixesExist = true;
};
// Begins the entry without a typed digit, so Enter ends it instead of committing a tempo.
const PanelSetup inTempoEntry = [](LcdPageModel& model, PanelKeyFacts&) { model.tempo.begin(); };
// The menu is a fact and not a page of the model, so setting the flag opens nothing in openPages.
const PanelSetup withMenu = [](LcdPageModel&, PanelKeyFacts& facts) { facts.menuOpen = true; };

// Spells out both routes for a failure message. The enums appear as integers, so a reader has to
// look the numbers up in their declarations; the last part is added just for a route that leaves
// the song editor.
std::string describeRoute(const KeyRoute& route)
{
    return "verb " + std::to_string(static_cast<int>(route.verb)) + " page " +
           std::to_string(static_cast<int>(route.page)) + " action " +
           std::to_string(static_cast<int>(route.action)) + " value " + std::to_string(route.value) +
           (route.leavesSongEditor ? " leaving the song editor" : "");
}

// The starting point for the cases. Without a screen-mode manager there is no home page to fall
// back on, and without a performance manager the fader modes are ignored, so both are attached
// here and a case that needs one missing switches it off itself.
PanelKeyFacts attachedPanelFacts()
{
    PanelKeyFacts facts;
    facts.performanceAttached = true;
    facts.screenModeAttached = true;
    return facts;
}

// Takes a half-open range, so tables of different lengths can share the loop. The digits flag
// selects routeDigit or routeKey for the whole table.
void expectPanelRoutes(const PanelRouteCase* begin, const PanelRouteCase* end, bool digits)
{
    for (const auto* c = begin; c != end; ++c)
    {
        // A new model for each case keeps an open page or a typed digit from reaching the next
        // one, so the order of the table has no influence on the results.
        LcdPageModel model;
        auto facts = attachedPanelFacts();
        // Has to come before the routing call, which reads the model and the facts as they stand
        // at that moment.
        c->setup(model, facts);
        const auto route = digits ? model.routeDigit(c->press, facts) : model.routeKey(c->press, facts);
        EXPECT_EQ(route, c->route) << c->what << ": got " << describeRoute(route) << ", wanted "
                                   << describeRoute(c->route);
    }
}
} // namespace

// The stacked cases pin down who gets a key first: the mix list before a yes/no prompt, the prompt
// before an open page, the project list before an export, and the menu before the tempo entry.
// Moving one of these checks in the router changes what a key does on a panel with two things
// open, even when each single-page case still passes.
TEST(PanelKeyRouting, EachFunctionKeyGoesToTheFirstPageThatClaimsIt)
{
    // An expected {} and a fall-through are different results. The yes/no prompt swallows the
    // right arrow, whereas the live-erase hint claims no key, so the same arrow reaches the home
    // page as stepHome with value 1. The value carries the direction, -1 for left and 1 for right,
    // except that samplingKey carries the key itself.
    const PanelRouteCase cases[] = {
        {"the song editor's Enter", inSongEditor, enterKey, KeyRoute::of(KeyVerb::songEditorEnter)},
        {"the song editor's right arrow", inSongEditor, rightKey, KeyRoute::of(KeyVerb::songEditorNext)},
        {"Tempo leaves the song editor for the tempo entry", inSongEditor, tempoKey,
         leavingTheSongEditor(KeyRoute::of(KeyVerb::beginTempoEntry))},
        {"the mix list over a yes/no prompt", andThen(withMixes, withConfirm), rightKey,
         KeyRoute::of(KeyVerb::stepMix, 1)},
        {"the mix list's left arrow", withMixes, leftKey, KeyRoute::of(KeyVerb::stepMix, -1)},
        {"the mix list's Tempo", withMixes, tempoKey, KeyRoute::of(KeyVerb::closeMixList)},
        {"a mix list with no mixes closes on any key", withPage(Page::mixSelect), enterKey,
         KeyRoute::of(KeyVerb::closeMixList)},
        {"the prompt's Enter", withConfirm, enterKey, KeyRoute::of(KeyVerb::answerYes)},
        {"the prompt's Tempo", withConfirm, tempoKey, KeyRoute::of(KeyVerb::answerNo)},
        {"the prompt keeps the arrows", withConfirm, rightKey, {}},
        {"the prompt over an open page", andThen(withConfirm, withPage(Page::save)), enterKey,
         KeyRoute::of(KeyVerb::answerYes)},
        {"the save page's Enter", withPage(Page::save), enterKey, KeyRoute::of(KeyVerb::chooseSaveOption)},
        {"the save page's Tempo", withPage(Page::save), tempoKey, KeyRoute::of(KeyVerb::closeSavePage)},
        {"the project list's arrow", withPage(Page::projectList), rightKey,
         listRoute(Page::projectList, PageAction::stepForward)},
        {"a busy project list",
         andThen(withPage(Page::projectList),
                 [](LcdPageModel&, PanelKeyFacts& facts) { facts.projectListBusy = true; }),
         enterKey,
         {}},
        {"the history page while it restores still closes",
         andThen(withPage(Page::history),
                 [](LcdPageModel& model, PanelKeyFacts&) { model.undoHistory.setRestoring(true); }),
         tempoKey, listRoute(Page::history, PageAction::cancel)},
        {"the history page while it restores keeps the arrows",
         andThen(withPage(Page::history),
                 [](LcdPageModel& model, PanelKeyFacts&) { model.undoHistory.setRestoring(true); }),
         rightKey,
         {}},
        {"an export over a list", andThen(withPage(Page::projectList), withPage(Page::exportProgress)),
         tempoKey, listRoute(Page::projectList, PageAction::cancel)},
        {"the export page's Tempo", withPage(Page::exportProgress), tempoKey,
         KeyRoute::of(KeyVerb::cancelExport)},
        {"the clock page's Enter", withPage(Page::midiClock), enterKey,
         KeyRoute::of(KeyVerb::toggleClockRow)},
        {"the clock page's left arrow", withPage(Page::midiClock), leftKey,
         KeyRoute::of(KeyVerb::stepClockSetting, -1)},
        {"the machine mode page's right arrow", withPage(Page::machineMode), rightKey,
         KeyRoute::of(KeyVerb::stepMachineMode, 1)},
        {"the truncate prompt's Enter", withPage(Page::truncatePrompt), enterKey,
         KeyRoute::onPage(KeyVerb::confirmTruncate, Page::truncatePrompt)},
        {"the delete prompt keeps Tempo", withPage(Page::deletePrompt), tempoKey, {}},
        {"the resample prompt's Enter", withPage(Page::resamplePrompt), enterKey,
         KeyRoute::onPage(KeyVerb::confirmResample, Page::resamplePrompt)},
        {"the erase prompt's Enter before it asks", withPage(Page::erase), enterKey, {}},
        {"the erase prompt's Enter once it asks",
         andThen(withPage(Page::erase),
                 [](LcdPageModel& model, PanelKeyFacts&)
                 {
                     // Opening the erase page and beginning the erase are separate states. The
                     // page alone leaves Enter without a verb, as the case before this one shows.
                     model.erase.begin();
                     // Picking a pad is what makes the prompt ask, and from then on Enter gives
                     // executeErase.
                     model.erase.pickPad(3, 1);
                 }),
         enterKey, KeyRoute::of(KeyVerb::executeErase)},
        {"the multi page's Enter", withPage(Page::multiMode), enterKey,
         KeyRoute::of(KeyVerb::answerMultiModeYes)},
        {"the multi page's arrows outside the pitch page", withPage(Page::multiMode), rightKey, {}},
        {"the multi-pitch page's arrows",
         andThen(withPage(Page::multiMode),
                 [](LcdPageModel&, PanelKeyFacts& facts) { facts.multiPitchPage = true; }),
         leftKey, KeyRoute::of(KeyVerb::stepMultiPitch, -1)},
        {"the live-erase hint takes no key", withPage(Page::liveEraseHint), rightKey,
         KeyRoute::of(KeyVerb::stepHome, 1)},
        {"Tempo in the sampling mode", inFaderMode(RoutedMode::samplingMode), tempoKey,
         KeyRoute::of(KeyVerb::samplingTempoKey)},
        {"Tempo ends the tempo entry", inTempoEntry, tempoKey, KeyRoute::of(KeyVerb::endTempoEntry)},
        {"Tempo with the external clock chosen",
         [](LcdPageModel&, PanelKeyFacts& facts) { facts.clockSourceExternal = true; }, tempoKey,
         KeyRoute::of(KeyVerb::refuseTempoExternal)},
        {"Enter in the truncate mode on a pad with a sample",
         andThen(inFaderMode(RoutedMode::truncateMode),
                 [](LcdPageModel&, PanelKeyFacts& facts) { facts.selectedPadHasSample = true; }),
         enterKey, KeyRoute::of(KeyVerb::openTruncatePrompt)},
        {"Enter in the truncate mode in a multi bank",
         andThen(inFaderMode(RoutedMode::truncateMode),
                 [](LcdPageModel&, PanelKeyFacts& facts)
                 {
                     // With just this fact set, Enter would open the truncate prompt; without it,
                     // Enter would go to the home page.
                     facts.selectedPadHasSample = true;
                     // Set on top of the sample, to show that the multi bank is refused even when
                     // there is something to truncate.
                     facts.selectedPadInMulti = true;
                 }),
         enterKey, KeyRoute::of(KeyVerb::refuseTruncateInMulti)},
        {"Enter in the truncate mode on a soundless pad goes to the home page",
         inFaderMode(RoutedMode::truncateMode), enterKey, KeyRoute::of(KeyVerb::followHome)},
        {"the sampling mode's arrows", inFaderMode(RoutedMode::samplingMode), leftKey,
         KeyRoute::of(KeyVerb::samplingKey, leftKey)},
        {"the filter mode's Enter", inFaderMode(RoutedMode::filterMode), enterKey,
         KeyRoute::of(KeyVerb::toggleFilterBypass)},
        {"the filter mode's left arrow", inFaderMode(RoutedMode::filterMode), leftKey,
         KeyRoute::of(KeyVerb::stepFilterMode, -1)},
        {"the channel page keeps Enter", inFaderMode(RoutedMode::channelAssignMode), enterKey, {}},
        {"the channel page's right arrow", inFaderMode(RoutedMode::channelAssignMode), rightKey,
         KeyRoute::of(KeyVerb::stepChannel, 1)},
        {"an effect mode's arrow steps the slot", inFaderMode(RoutedMode::padEffectsMode), leftKey,
         KeyRoute::of(KeyVerb::stepEffectSlot, -1)},
        {"Enter on an empty effect slot",
         andThen(inFaderMode(RoutedMode::masterEffectsMode), [](LcdPageModel&, PanelKeyFacts& facts)
                 { facts.effectSlot = PanelKeyFacts::EffectSlot::empty; }),
         enterKey, KeyRoute::of(KeyVerb::openEffectBrowser)},
        {"Enter on a filled effect slot",
         andThen(inFaderMode(RoutedMode::masterEffectsMode), [](LcdPageModel&, PanelKeyFacts& facts)
                 { facts.effectSlot = PanelKeyFacts::EffectSlot::filled; }),
         enterKey, KeyRoute::of(KeyVerb::openEffectRemovePrompt)},
        {"Enter with no effect chain", inFaderMode(RoutedMode::masterEffectsMode), enterKey,
         KeyRoute::of(KeyVerb::redrawEffectPage)},
        {"the effect browser's left arrow",
         andThen(inFaderMode(RoutedMode::padEffectsMode), withPage(Page::effectBrowser)), leftKey,
         KeyRoute::onPage(KeyVerb::stepEffectBrowser, Page::effectBrowser, -1)},
        {"the effect browser's Enter",
         andThen(inFaderMode(RoutedMode::padEffectsMode), withPage(Page::effectBrowser)), enterKey,
         KeyRoute::onPage(KeyVerb::addBrowsedEffect, Page::effectBrowser)},
        {"the remove prompt's arrows only redraw",
         andThen(inFaderMode(RoutedMode::padEffectsMode), withPage(Page::effectRemovePrompt)), rightKey,
         KeyRoute::onPage(KeyVerb::redrawEffectPage, Page::effectRemovePrompt)},
        {"an effect page outside its modes", withPage(Page::effectBrowser), rightKey,
         KeyRoute::of(KeyVerb::stepHome, 1)},
        {"the swing screen's arrow", inFaderMode(RoutedMode::swingScreen), rightKey,
         KeyRoute::of(KeyVerb::stepSwing, 1)},
        {"the count-in screen keeps Enter", inFaderMode(RoutedMode::countInScreen), enterKey, {}},
        {"the tune mode leaves the arrows to the menu", andThen(inFaderMode(RoutedMode::tuneMode), withMenu),
         rightKey, KeyRoute::of(KeyVerb::highlightNext)},
        {"the menu's left arrow", withMenu, leftKey, KeyRoute::of(KeyVerb::highlightPrevious)},
        {"the menu's Enter on a plain item", withMenu, enterKey, KeyRoute::of(KeyVerb::selectHighlighted)},
        {"the menu's Enter on an item that asks",
         andThen(withMenu, [](LcdPageModel&, PanelKeyFacts& facts) { facts.highlightConfirms = true; }),
         enterKey, KeyRoute::of(KeyVerb::confirmHighlighted)},
        {"the menu's Enter on a pending Delete Sound",
         andThen(withMenu, [](LcdPageModel&, PanelKeyFacts& facts)
                 { facts.pendingItem = PanelKeyFacts::PendingItem::deleteSound; }),
         enterKey, KeyRoute::of(KeyVerb::selectHighlightedNow)},
        {"the menu wins over the tempo entry", andThen(withMenu, inTempoEntry), rightKey,
         KeyRoute::of(KeyVerb::highlightNext)},
        {"the tempo entry's arrow", inTempoEntry, leftKey, KeyRoute::of(KeyVerb::stepTempo, -1)},
        {"the tempo entry's Enter with nothing typed", inTempoEntry, enterKey,
         KeyRoute::of(KeyVerb::endTempoEntry)},
        {"the tempo entry's Enter with a typed digit",
         [](LcdPageModel& model, PanelKeyFacts&)
         {
             // The entry has to begin before a digit is typed, so this case does both itself
             // instead of using inTempoEntry.
             model.tempo.begin();
             // One typed digit is enough to change Enter from endTempoEntry to commitTempoEntry.
             model.tempo.type(1);
         },
         enterKey, KeyRoute::of(KeyVerb::commitTempoEntry)},
        {"the tempo entry under the running external clock",
         andThen(inTempoEntry,
                 [](LcdPageModel&, PanelKeyFacts& facts) { facts.externalClockRunning = true; }),
         rightKey,
         {}},
        {"the home page's Enter", atHome, enterKey, KeyRoute::of(KeyVerb::followHome)},
        {"the home page's left arrow", atHome, leftKey, KeyRoute::of(KeyVerb::stepHome, -1)},
        {"no home page without a screen-mode manager",
         [](LcdPageModel&, PanelKeyFacts& facts) { facts.screenModeAttached = false; },
         rightKey,
         {}},
        {"no fader modes without a performance manager",
         andThen(inFaderMode(RoutedMode::filterMode),
                 [](LcdPageModel&, PanelKeyFacts& facts) { facts.performanceAttached = false; }),
         rightKey, KeyRoute::of(KeyVerb::stepHome, 1)},
    };
    // The false flag sends the presses through routeKey, as this table holds function keys.
    expectPanelRoutes(std::begin(cases), std::end(cases), false);
}

// Digits have an order of their own. The sampling pages take 6 even while a tempo entry is open,
// but the tempo entry takes 1 ahead of the swing screen. The tempo entry also needs no performance
// manager, unlike the fader modes.
TEST(PanelKeyRouting, EachDigitGoesToTheFirstPageThatClaimsIt)
{
    // Most digits travel on unchanged as the value, so 4 in the song editor arrives as 4. Effect
    // slots count from zero, so digit 3 gives value 2. Prompts read 9 as yes and 7 as no, and
    // those routes carry no value, since the verb already says it.
    const PanelRouteCase cases[] = {
        {"the song editor's digits", inSongEditor, 4, KeyRoute::of(KeyVerb::songEditorDigit, 4)},
        {"the mix list's 9", withMixes, 9, KeyRoute::of(KeyVerb::applyMix)},
        {"the mix list keeps the other digits", withMixes, 3, {}},
        {"the prompt's 9", withConfirm, 9, KeyRoute::of(KeyVerb::answerYes)},
        {"the prompt's 7", withConfirm, 7, KeyRoute::of(KeyVerb::answerNo)},
        {"the prompt keeps the other digits", withConfirm, 4, {}},
        {"the project list reads its digits", withPage(Page::projectList), 2,
         KeyRoute::onPage(KeyVerb::listDigit, Page::projectList, 2)},
        {"the delete prompt's 7", withPage(Page::deletePrompt), 7,
         KeyRoute::onPage(KeyVerb::closePadPrompt, Page::deletePrompt)},
        {"the normalize prompt's 9", withPage(Page::normalizePrompt), 9,
         KeyRoute::onPage(KeyVerb::confirmNormalize, Page::normalizePrompt)},
        {"the multi page's 7", withPage(Page::multiMode), 7, KeyRoute::of(KeyVerb::answerMultiModeNo)},
        {"the save page's 0", withPage(Page::save), 0, KeyRoute::of(KeyVerb::closeSavePage)},
        {"the erase prompt reads its digits", withPage(Page::erase), 5, KeyRoute::of(KeyVerb::eraseDigit, 5)},
        {"the copy prompt reads its digits", withPage(Page::copy), 1, KeyRoute::of(KeyVerb::copyDigit, 1)},
        {"the channel page reads its digits", inFaderMode(RoutedMode::channelAssignMode), 3,
         KeyRoute::of(KeyVerb::channelDigit, 3)},
        {"an effect mode's digit selects the slot", inFaderMode(RoutedMode::masterEffectsMode), 3,
         KeyRoute::of(KeyVerb::selectEffectSlot, 2)},
        {"an effect mode keeps 0 and 9", inFaderMode(RoutedMode::masterEffectsMode), 9, {}},
        {"the effect browser's 7",
         andThen(inFaderMode(RoutedMode::padEffectsMode), withPage(Page::effectBrowser)), 7,
         KeyRoute::onPage(KeyVerb::closeEffectPage, Page::effectBrowser)},
        {"the remove prompt's 9",
         andThen(inFaderMode(RoutedMode::padEffectsMode), withPage(Page::effectRemovePrompt)), 9,
         KeyRoute::onPage(KeyVerb::removeSelectedEffect, Page::effectRemovePrompt)},
        {"the sampling pages' digits", inFaderMode(RoutedMode::samplingMode), 6,
         KeyRoute::of(KeyVerb::samplingDigit, 6)},
        {"the sampling pages' digits before the tempo entry",
         andThen(inFaderMode(RoutedMode::samplingMode), inTempoEntry), 6,
         KeyRoute::of(KeyVerb::samplingDigit, 6)},
        {"the tempo entry's digits over the swing screen",
         andThen(inFaderMode(RoutedMode::swingScreen), inTempoEntry), 1,
         KeyRoute::of(KeyVerb::tempoDigit, 1)},
        {"the tempo entry's digits with no performance manager",
         andThen(inTempoEntry,
                 [](LcdPageModel&, PanelKeyFacts& facts) { facts.performanceAttached = false; }),
         8, KeyRoute::of(KeyVerb::tempoDigit, 8)},
        {"the swing screen's digits", inFaderMode(RoutedMode::swingScreen), 6,
         KeyRoute::of(KeyVerb::swingDigit, 6)},
        {"the swing screen in the machine mode",
         andThen(inFaderMode(RoutedMode::swingScreen),
                 [](LcdPageModel&, PanelKeyFacts& facts) { facts.machineMode = true; }),
         6, KeyRoute::of(KeyVerb::clearSwingDigits)},
        {"the quantize screen keeps the digits", inFaderMode(RoutedMode::quantizeScreen), 2, {}},
        {"the menu's digits", withMenu, 9, KeyRoute::of(KeyVerb::menuDigit, 9)},
        {"the menu's 9 on a pending Exit Multi",
         andThen(withMenu, [](LcdPageModel&, PanelKeyFacts& facts)
                 { facts.pendingItem = PanelKeyFacts::PendingItem::exitMulti; }),
         9, KeyRoute::of(KeyVerb::confirmExitMulti)},
        {"the menu's 9 after a typed digit is a digit",
         andThen(withMenu,
                 [](LcdPageModel&, PanelKeyFacts& facts)
                 {
                     // While Exit Multi is pending, 9 as the first digit confirms it, as in the
                     // case above.
                     facts.pendingItem = PanelKeyFacts::PendingItem::exitMulti;
                     // Once a digit has been typed, 9 belongs to the number being entered, so it
                     // must arrive as menuDigit with value 9 and must not confirm the pending
                     // item.
                     facts.menuDigitsTyped = true;
                 }),
         9, KeyRoute::of(KeyVerb::menuDigit, 9)},
        {"the home page's digits", atHome, 1, KeyRoute::of(KeyVerb::homeDigit, 1)},
        {"the home page in the tune mode", inFaderMode(RoutedMode::tuneMode), 0,
         KeyRoute::of(KeyVerb::homeDigit, 0)},
        {"no home page without a screen-mode manager",
         [](LcdPageModel&, PanelKeyFacts& facts) { facts.screenModeAttached = false; },
         1,
         {}},
    };
    // The true flag sends the presses through routeDigit; read as function keys, these numbers
    // would mean something else.
    expectPanelRoutes(std::begin(cases), std::end(cases), true);
}

// The three answers are separate questions, not one state seen three ways. In these cases a panel
// at rest is not modal, but a panel can also be neither, as with an open menu or without a
// screen-mode manager.
TEST(PanelKeyRouting, TheNumpadRestAndModalPanelFollowThePagesAndModes)
{
    struct StateCase
    {
        const char* what;
        PanelSetup setup;
        // Not the same as whether a digit has a route. The mix list routes 9 to applyMix and the
        // save page routes 0 to closeSavePage, yet both expect false here.
        bool takesNumpad;
        // True for the home page and for the tune mode, which leaves the home page in charge of
        // the digits. An open menu ends the rest although it is not modal.
        bool atRest;
        // An open menu is not modal by itself but becomes so when the highlighted item asks for
        // confirmation, so this depends on the highlight and not just on what is open.
        bool modal;
    };
    // Some neighbours differ in one fact. The machine mode takes the numpad from the swing screen
    // but leaves it modal, and the filter mode takes it from an open menu without making the menu
    // modal.
    const StateCase cases[] = {
        {"the home page", atHome, false, true, false},
        {"the song editor", inSongEditor, true, false, true},
        {"the mix list", withMixes, false, false, true},
        {"a yes/no prompt", withConfirm, true, false, true},
        {"the erase prompt", withPage(Page::erase), true, false, true},
        {"the save page", withPage(Page::save), false, false, true},
        {"the channel page", inFaderMode(RoutedMode::channelAssignMode), true, false, true},
        {"an effect mode", inFaderMode(RoutedMode::padEffectsMode), false, false, true},
        {"the sampling pages", inFaderMode(RoutedMode::samplingMode), true, false, true},
        {"the tempo entry", inTempoEntry, true, false, true},
        {"the swing screen", inFaderMode(RoutedMode::swingScreen), true, false, true},
        {"the swing screen in the machine mode",
         andThen(inFaderMode(RoutedMode::swingScreen),
                 [](LcdPageModel&, PanelKeyFacts& facts) { facts.machineMode = true; }),
         false, false, true},
        {"the quantize screen", inFaderMode(RoutedMode::quantizeScreen), false, false, true},
        {"an open menu", withMenu, true, false, false},
        {"an open menu in the filter mode", andThen(withMenu, inFaderMode(RoutedMode::filterMode)), false,
         false, false},
        {"a menu item that asks",
         andThen(withMenu, [](LcdPageModel&, PanelKeyFacts& facts) { facts.highlightConfirms = true; }), true,
         false, true},
        {"the tune mode", inFaderMode(RoutedMode::tuneMode), false, true, false},
        {"no screen-mode manager",
         [](LcdPageModel&, PanelKeyFacts& facts) { facts.screenModeAttached = false; }, false, false, false},
    };
    for (const auto& c : cases)
    {
        // As in expectPanelRoutes, model and facts are built anew for each case, so nothing opened
        // by one setup is seen by the next.
        LcdPageModel model;
        auto facts = attachedPanelFacts();
        c.setup(model, facts);
        // All three questions are put to the same model and facts, so a failure in one still lets
        // the other two be reported for that case.
        EXPECT_EQ(model.takesNumpad(facts), c.takesNumpad) << c.what;
        EXPECT_EQ(model.isAtRest(facts), c.atRest) << c.what;
        EXPECT_EQ(model.holdsModalPanel(facts), c.modal) << c.what;
    }
}
