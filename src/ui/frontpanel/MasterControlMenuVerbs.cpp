// What a chosen menu item does: the single place where an item of the set-up, disk, MIDI and
// sample menus becomes an action (a page, a fader mode, a question on the LCD or an owner call).
#include "ui/frontpanel/MasterControlComponent.h"

#include "engine/ISampleLoader.h"
#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"

#include "frontpanel/LcdTexts.h"

#include <cmath>

namespace ovra::ui
{
// Sends a chosen number to the dispatcher of its menu, where each known item ends in a fader mode,
// a page, a question or a call to the owner through services. Actions that need a yes are built as
// callbacks that find the panel again through a weak reference, because the answer comes after the
// verb has returned. Destructive verbs first look at the menu's own confirm step and open an LCD
// prompt where that step does not cover them. The disk verbs assume services.disk is set, while
// the model pointers are tested where a verb can do without them.
void MasterControlComponent::submenuSelected(frontpanel::MenuNavigationManager::MenuId menu, int itemNumber)
{
    switch (menu)
    {
        case frontpanel::MenuNavigationManager::sampleMenu:
            return runSampleVerb(itemNumber);
        case frontpanel::MenuNavigationManager::diskMenu:
            return runDiskVerb(itemNumber);
        case frontpanel::MenuNavigationManager::setupMenu:
            return runSetupVerb(itemNumber);
        case frontpanel::MenuNavigationManager::midiMenu:
            return runMidiVerb(itemNumber);
        default:
            return;
    }
}

//==============================================================================
void MasterControlComponent::runSetupVerb(int item)
{
    // The multi items are taken out by range before the performance test below, so they reach
    // mMulti even without a performance model. The range relies on the enumerators from
    // multiChopItem to exitMultiItem staying together.
    if (item >= SetupItem::multiChopItem && item <= SetupItem::exitMultiItem)
        return mMulti.open(item);
    // This one test covers the fader mode cases below, which use mModels.performance without
    // asking again. A new item that sets a fader mode has to lie inside this range or test the
    // pointer itself.
    if (mModels.performance == nullptr && item >= SetupItem::filtersItem && item <= SetupItem::truncateItem)
        return;
    // Modes that work on the selected pad need a pad manager as well; the master effects do not,
    // so that case skips this flag.
    const bool pads = mModels.padManager != nullptr;
    switch (item)
    {
        case SetupItem::filtersItem:
            if (pads)
                mModels.performance->setFaderMode(FaderMode::filterMode);
            return;
        case SetupItem::masterEffectsItem:
            return mModels.performance->setFaderMode(FaderMode::masterEffectsMode);
        case SetupItem::padEffectsItem:
            if (pads)
                mModels.performance->setFaderMode(FaderMode::padEffectsMode);
            return;
        case SetupItem::channelAssignItem:
            if (pads)
            {
                // Digits left from an earlier visit are dropped before the mode starts, so the
                // first key typed on the page begins a new channel number.
                mPages.channel.clear();
                mModels.performance->setFaderMode(FaderMode::channelAssignMode);
            }
            return;
        case SetupItem::envelopeItem:
            if (pads)
                mModels.performance->setFaderMode(FaderMode::envelopeMode);
            return;
        case SetupItem::truncateItem:
        {
            if (!pads)
                return;
            const int pad = mModels.padManager->getSelectedPad();
            // A pad without a sample has nothing to truncate: the mode stays as it was, the
            // message names the pad and the menu highlight goes back.
            if (padSampleIdText(mModels.padManager, pad).isEmpty())
            {
                showLcdMessageTransient("No sample on Pad " + selectedPadLabel(mModels.padManager), transientMs);
                return resetPendingMenu();
            }
            // The page learns its pad before the mode changes, so whatever the mode change draws
            // already refers to this pad.
            mPages.truncate.start(pad);
            return mModels.performance->setFaderMode(FaderMode::truncateMode);
        }
        case SetupItem::deleteSoundItem:
            return runDeleteSoundVerb();
        case SetupItem::machineModeItem:
            resetPendingMenu();
            return mSync.openMachineModePage();
        default:
            return;
    }
}

// Works in two passes told apart by mSelectingNow. While it is false the menu just moves to its
// confirm step and the LCD is redrawn; when it is true the pad is checked and the delete prompt
// opens. Nothing is deleted here, since the prompt still waits for its own answer.
void MasterControlComponent::runDeleteSoundVerb()
{
    if (mModels.padManager == nullptr || mModels.sampleLoader == nullptr)
        return;
    if (!mSelectingNow)
    {
        if (mModels.menuNav != nullptr)
            mModels.menuNav->beginConfirm();
        return refreshLcd();
    }
    const int pad = mModels.padManager->getSelectedPad();
    // Mode 0 counts as no multi mode, and a bank without a multi object passes too. This test
    // comes before the sample test, so an empty pad in a multi bank gets the multi message.
    if (const auto* multi = mModels.padManager->bankMultiMode(ovra::bankOfPad(pad));
        multi != nullptr && multi->getActiveMode() != 0)
        return showLcdMessageTransient("Exit Multi mode first", transientMs);
    if (padSampleIdText(mModels.padManager, pad).isEmpty())
        return showLcdMessageTransient("No sample on Pad " + selectedPadLabel(mModels.padManager), transientMs);
    if (mModels.menuNav != nullptr)
        mModels.menuNav->beginConfirm();
    // The prompt can still be refused, for example when it is already open. The flag is set after
    // a real opening and not otherwise, and a refusal redraws the LCD because beginConfirm has
    // already moved the menu on.
    if (tryOpenDeletePrompt(pad))
        mPages.deleteFromMenu = true;
    else
        refreshLcd();
}

// Opens the delete prompt for the pad and tells whether it did. A bad pad number, an empty pad or
// an open delete prompt gives false; without a pad manager the sample test is skipped.
bool MasterControlComponent::tryOpenDeletePrompt(int pad)
{
    if (!ovra::isValidPadNumber(pad))
        return false;
    if (mModels.padManager != nullptr && padSampleIdText(mModels.padManager, pad).isEmpty())
        return false;
    // Opening again would put another pad behind a question the user is already reading, so the
    // open prompt keeps its pad.
    if (isPageOpen(Page::deletePrompt))
        return false;
    openPadPrompt(Page::deletePrompt, pad);
    return true;
}

// Shared by the three pad prompts. A page that is neither the delete nor the normalize prompt is
// handled as the resample prompt, so a fourth kind needs its own branch here.
void MasterControlComponent::openPadPrompt(Page page, int pad)
{
    // A timed message still running is ended first, so that its end cannot disturb the prompt
    // drawn below.
    mLcdWriter.endTransient();
    openPage(page);
    if (page == Page::deletePrompt)
    {
        // The pad is stored before the drawing, because showDeletePadPrompt takes it from mPages
        // and not from an argument.
        mPages.deletePad = pad;
        return showDeletePadPrompt();
    }
    if (page == Page::normalizePrompt)
        mPages.normalizePad = pad;
    else
        mPages.resamplePad = pad;
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, page == Page::normalizePrompt ? "Normalize Sound" : "Resample Pad " + padLabel(pad), lcdCentre);
    mLcd->setLine(3, "Confirm? (yes/no)", lcdCentre);
}

// Draws from the stored pad alone, so the prompt can be drawn again at any time while deletePad is
// unchanged.
void MasterControlComponent::showDeletePadPrompt()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "Delete Pad " + padLabel(mPages.deletePad) + "?", lcdCentre);
    mLcd->setLine(1, "Are you sure? (y/n)", lcdCentre);
    mLcd->setLine(3, "<  20  >", lcdCentre);
}

//==============================================================================
void MasterControlComponent::runDiskVerb(int item)
{
    using Item = frontpanel::MenuNavigationManager::DiskItem;
    // Items that open a page or prompt here close the menu first. The clear items do not, because
    // runClearVerb still has to read which item is highlighted, and the mix items leave the menu
    // to mMixes.
    switch (item)
    {
        case Item::saveProjectItem:
            closeOpenMenu();
            mLcdWriter.endTransient();
            openPage(Page::save);
            // The confirm state and the save option are put back before the drawing, so the page
            // does not start from the choice of an earlier visit.
            mPages.confirm.hide();
            mPages.saveOption = 0;
            return mDisk.drawSavePage();
        case Item::loadProjectItem:
            closeOpenMenu();
            return mDisk.startLoadProjectFlow();
        case Item::exportPadItem:
            closeOpenMenu();
            return askExportConfirmation(Item::exportPadItem, "Export Pad", ownerCall(&DiskServices::exportPad));
        case Item::recordBeatItem:
            closeOpenMenu();
            return askExportConfirmation(Item::recordBeatItem, "Record Beat", ownerCall(&DiskServices::exportBeat));
        case Item::exportStemsItem:
            closeOpenMenu();
            return askExportConfirmation(Item::exportStemsItem, "Export Stems", ownerCall(&DiskServices::exportStems));
        case Item::clearBankItem:
        case Item::clearAllBanksItem:
        case Item::clearSegmentsAndSongsItem:
            return runClearVerb(item);
        case Item::defineMixItem:
            return mMixes.defineMixFromDesk();
        case Item::selectMixItem:
            return mMixes.openList();
        case Item::newProjectItem:
            closeOpenMenu();
            services.disk->newProject();
            return;
        case Item::importSp1200Item:
            closeOpenMenu();
            // The owner decides whether machine disks can be imported; where it does not offer
            // that, the user gets a message instead of a dead item.
            if (services.disk->offersMachineDiskImport())
                return services.disk->importSp1200Disk();
            return showLcdMessageTransient("Import standalone", transientMs);
        case Item::exportSp1200Item:
        case Item::exportHfeItem:
            closeOpenMenu();
            // One test serves both export items, and after it the item number picks the title as
            // well as the owner method, so the two choices have to stay in step.
            if (!services.disk->offersMachineDiskExport())
                return showLcdMessageTransient("Export standalone", transientMs);
            return askExportConfirmation(item, item == Item::exportSp1200Item ? "SP-1200 disk" : "SP-1200 HFE",
                                         ownerCall(item == Item::exportSp1200Item ? &DiskServices::exportSp1200Disk
                                                              : &DiskServices::exportHfeDisk));
        case Item::undoHistoryItem:
            closeOpenMenu();
            return mHistory.open();
        default:
            return;
    }
}

// Turns a DiskServices method without arguments into a callback that a prompt can keep until it is
// answered.
std::function<void()> MasterControlComponent::ownerCall(void (DiskServices::*member)())
{
    // The owner is looked up when the answer comes, so one detached meanwhile does nothing.
    juce::WeakReference<MasterControlComponent> self(this);
    return [self, member]
    {
        if (auto* panel = self.get())
            ((*panel->services.disk).*member)();
    };
}

// Asks before an export. The order matters: showConfirmPrompt fills the page, the short form is
// switched on after that, and the page is drawn once more so that the LCD shows the short form.
void MasterControlComponent::askExportConfirmation(int item, const juce::String& title,
                                                   std::function<void()> onYes)
{
    // The item number goes to the owner, which supplies the second text of the question for that
    // kind of export.
    const auto subject = services.disk->exportPromptDetail(item);
    showConfirmPrompt(title, subject, std::move(onYes), {});
    mPages.confirm.showShortForm();
    drawConfirmPage();
}

// Builds the question and the matching clear as a pair, then either runs the clear at once or
// hands both to the confirm prompt. Any item other than the two bank items is taken as the
// segments and songs clear.
void MasterControlComponent::runClearVerb(int item)
{
    if (services.disk->isSequenceRecording())
        return showLcdMessageTransient("Stop recording first", transientMs);
    // The bank is fixed now and captured below. If the question is asked for bank 2 and the active
    // bank changes to 0 before the yes, bank 2 is still the one cleared, as the question said.
    // Without a pad manager bank 0 is used.
    const int bank = mModels.padManager != nullptr ? mModels.padManager->getActiveBank() : 0;
    const auto letter = ovra::frontpanel::bankLetter(bank);
    juce::String question;
    std::function<void()> clear;
    juce::WeakReference<MasterControlComponent> self(this);
    // The message follows only a clear the owner made: one it refused (an export runs) keeps
    // the owner's own message.
    const auto report = [self](bool cleared, const juce::String& text)
    {
        // The panel is looked up once more here, because the owner's clear has run in between.
        if (auto* panel = self.get(); panel != nullptr && cleared)
            panel->showLcdMessageTransient(text, transientMs);
    };
    if (item == frontpanel::MenuNavigationManager::clearBankItem)
    {
        question = "Clear Bank " + letter + "?";
        clear = [self, bank, letter, report]
        {
            auto* panel = self.get();
            // The owner's clear runs while the arguments are worked out, and its result then
            // decides whether the message appears.
            if (panel != nullptr)
                report(panel->services.disk->clearBank(bank), "Bank " + letter + " cleared");
        };
    }
    else if (item == frontpanel::MenuNavigationManager::clearAllBanksItem)
    {
        question = "Clear All Banks?";
        clear = [self, report]
        {
            auto* panel = self.get();
            if (panel != nullptr)
                report(panel->services.disk->clearAllBanks(), "All banks cleared");
        };
    }
    else
    {
        question = "Clear Seg/Songs?";
        clear = [self, report]
        {
            auto* panel = self.get();
            if (panel != nullptr)
                report(panel->services.disk->clearSegmentsAndSongs(), "Seg+Songs cleared");
        };
    }
    // The menu's own yes counts only when it was given to this very item; a number typed over
    // another highlighted item still asks here.
    const auto* highlighted = mModels.menuNav != nullptr ? mModels.menuNav->highlightedItem() : nullptr;
    // With item 4 typed while item 3 is highlighted this is false and the prompt opens; with item
    // 4 highlighted and a selection in progress it is true. Without a menu navigator the clear
    // runs straight away.
    const bool answeredInMenu =
        mModels.menuNav == nullptr ||
        (mModels.menuNav->isSelectionInProgress() && highlighted != nullptr && highlighted->number == item);
    if (answeredInMenu)
        return clear();
    // The menu closes after the highlight has been read above; closing it earlier could lose the
    // item that the comparison needs.
    closeOpenMenu();
    showConfirmPrompt(question, {}, std::move(clear), {});
}

//==============================================================================
void MasterControlComponent::runMidiVerb(int item)
{
    // Each path puts the menu highlight back, unknown numbers included. Where a page or message
    // follows, that happens first, so the new text is drawn last.
    switch (item)
    {
        case MidiItem::midiAssignItem:
            services.midi->toggleMidiAssign();
            return resetPendingMenu();
        case MidiItem::saveMappingItem:
        case MidiItem::loadMappingItem:
        case MidiItem::clearMappingItem:
        {
            const auto names = services.midi->listMidiDevices();
            resetPendingMenu();
            if (names.isEmpty())
                return showLcdMessageTransient("No MIDI device", transientMs);
            // With a single device there is nothing to choose, so saving and loading go straight
            // to it. Clearing a mapping opens the device page even then.
            if (names.size() == 1 && item != MidiItem::clearMappingItem)
                return mMapping.runVerb(item, names[0]);
            return mMapping.openDevicePage(item);
        }
        case MidiItem::midiSyncItem:
            resetPendingMenu();
            return mSync.openClockPage();
        case MidiItem::bluetoothMidiItem:
            services.midi->openBluetoothMidi();
            return resetPendingMenu();
        default:
            return resetPendingMenu();
    }
}

//==============================================================================
void MasterControlComponent::runSampleVerb(int item)
{
    // Without a performance model the panel counts as not sampling. The decision itself is left to
    // samplingVerb, which gets the item, this flag and the current source.
    const bool sampling = mModels.performance != nullptr && mModels.performance->getMode() == FaderMode::samplingMode;
    const auto verb = ovra::frontpanel::samplingVerb(item, sampling, mPages.sampling.source());
    // The sampling mode is left before a page opens, so the page starts from the neutral mode. The
    // pointer is used untested, which holds as long as samplingVerb asks to leave just when
    // sampling is true.
    if (verb.leaveFirst)
        mModels.performance->setFaderMode(FaderMode::neutralMode);
    if (verb.opens)
        openSamplingPage(verb.page, verb.fresh, verb.source);
}
} // namespace ovra::ui
