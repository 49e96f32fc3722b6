#pragma once

#include "frontpanel/PanelPage.h"

// Where a press of one of the panel's function keys or numpad digits goes and what it does
// there: the answer of the page model (LcdPageModel::routeKey and routeDigit), which the panel
// performs. Message thread only.
namespace ovra::frontpanel
{
// What the panel knows at a press that its page model does not hold: the attached models, the
// fader mode, the open menu and the pad and effect slot the keys would act on.
struct PanelKeyFacts
{
    // The highlighted menu item when a yes/no answer waits on it.
    enum class PendingItem
    {
        none,
        deleteSound,
        exitMulti,
    };
    // The effect slot the effect fader modes' Enter acts on.
    enum class EffectSlot
    {
        // No chain for the mode (no pad or effects attached).
        noChain,
        empty,
        filled,
    };

    bool songEditorActive = false;
    // The fader modes exist only with a performance manager attached.
    bool performanceAttached = false;
    int faderMode = 0;
    // The home page follows a screen-mode manager.
    bool screenModeAttached = false;
    // The external clock source is chosen: the Tempo key refuses a typed tempo.
    bool clockSourceExternal = false;
    // The external clock runs now: the arrows and Enter leave the tempo entry alone.
    bool externalClockRunning = false;
    // The machine's own mode: the swing page takes no digits.
    bool machineMode = false;
    // The truncate mode's Enter: the selected pad's sample and its bank's multi mode.
    bool selectedPadHasSample = false;
    bool selectedPadInMulti = false;
    EffectSlot effectSlot = EffectSlot::noChain;
    bool menuOpen = false;
    PendingItem pendingItem = PendingItem::none;
    // Enter confirms the highlighted item rather than choosing it.
    bool highlightConfirms = false;
    // Digits are typed in the open menu's number entry.
    bool menuDigitsTyped = false;
    // The stored mixes exist (the mix list closes without them).
    bool mixesExist = false;
    // The load page's list is being filled.
    bool projectListBusy = false;
    // The multi-mode page shows the multi-pitch scales.
    bool multiPitchPage = false;
    // The sampling pages take the numpad's digits.
    bool samplingTakesNumpad = false;
};

// What a press does; the panel performs it.
enum class KeyVerb
{
    // Taken, and nothing happens.
    none,
    // The song editor's keys and digits.
    songEditorEnter,
    songEditorNext,
    songEditorPrevious,
    songEditorDigit,
    // The mix list.
    applyMix,
    stepMix,
    closeMixList,
    // The yes/no prompt.
    answerYes,
    answerNo,
    // The open pages (KeyRoute::page names the page where several share a verb).
    chooseSaveOption,
    closeSavePage,
    cancelExport,
    // A list page's own digit, or its arrows, Enter or Tempo.
    listDigit,
    navigateList,
    toggleClockRow,
    closeClockPage,
    stepClockSetting,
    closeMachineModePage,
    stepMachineMode,
    confirmTruncate,
    confirmDeleteSound,
    confirmNormalize,
    confirmResample,
    closePadPrompt,
    eraseDigit,
    executeErase,
    copyDigit,
    copySegment,
    answerMultiModeYes,
    answerMultiModeNo,
    stepMultiPitch,
    // The effect fader modes.
    addBrowsedEffect,
    removeSelectedEffect,
    closeEffectPage,
    stepEffectBrowser,
    redrawEffectPage,
    stepEffectSlot,
    selectEffectSlot,
    openEffectRemovePrompt,
    openEffectBrowser,
    // The other fader modes.
    samplingKey,
    samplingTempoKey,
    samplingDigit,
    toggleFilterBypass,
    stepFilterMode,
    stepChannel,
    channelDigit,
    stepQuantize,
    stepSegmentLength,
    stepTimeSignature,
    stepSwing,
    swingDigit,
    clearSwingDigits,
    stepCountIn,
    refuseTruncateInMulti,
    openTruncatePrompt,
    // The typed tempo.
    endTempoEntry,
    refuseTempoExternal,
    beginTempoEntry,
    tempoDigit,
    commitTempoEntry,
    stepTempo,
    // The open menu.
    highlightNext,
    highlightPrevious,
    selectHighlightedNow,
    confirmExitMulti,
    confirmHighlighted,
    selectHighlighted,
    menuDigit,
    // The home page: Enter follows the song position, the arrows step the segment or song.
    followHome,
    stepHome,
    homeDigit,
};

struct KeyRoute
{
    KeyVerb verb = KeyVerb::none;
    // The page of the list, pad prompt and effect page verbs.
    Page page = Page::mixSelect;
    // The list pages' action.
    PageAction action = PageAction::none;
    // An arrow's step (-1 or 1), the typed digit, or the pressed function key.
    int value = 0;
    // The song editor, which does not take the key, is left first.
    bool leavesSongEditor = false;

    static KeyRoute of(KeyVerb verb, int value = 0) noexcept
    {
        KeyRoute route;
        route.verb = verb;
        route.value = value;
        return route;
    }
    static KeyRoute onPage(KeyVerb verb, Page page, int value = 0) noexcept
    {
        auto route = of(verb, value);
        route.page = page;
        return route;
    }

    bool operator==(const KeyRoute&) const = default;
};
} // namespace ovra::frontpanel
