// The undo history page (checkpoints of the project's history: restore, clear) and the MIDI
// mapping pages (save, load and clear a controller's mapping, per device).
#include "ui/frontpanel/MasterControlComponent.h"

#include "frontpanel/LcdTexts.h"

namespace ovra::ui
{
namespace
{
// Blank lines vanish, so "a", an empty line and "b" give two entries, and empty text gives an
// empty array.
juce::StringArray nonEmptyLines(const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines(text);
    lines.removeEmptyStrings();
    return lines;
}
} // namespace

juce::String MasterControlComponent::cutTo18(const juce::String& text)
{
    return ovra::frontpanel::confirmSubjectRow(text);
}

// Row 0 is left to the caller's heading. Rows with no text are not written either, so whatever the
// display already shows there stays.
void MasterControlComponent::drawListRows(const juce::StringArray& entries, int selected, int top)
{
    ovra::frontpanel::PageRows rows;
    ovra::frontpanel::putListRows(rows, entries, selected, top);
    for (int row = 1; row < 4; ++row)
        if (const auto& line = rows[static_cast<size_t>(row)]; line.text.isNotEmpty())
            mLcd->setLine(row, line.text, alignLeft);
}

void MasterControlComponent::showFailureLines(const juce::String& heading, const juce::String& error, int ms)
{
    // The heading counts as the first of three lines, leaving room for two error lines of at most
    // 20 characters. An error of four lines loses its last two; an empty error shows the heading
    // alone.
    juce::StringArray lines{heading};
    for (const auto& line : nonEmptyLines(error))
        if (lines.size() < 3)
            lines.add(line.substring(0, 20));
    showLcdLinesTransient(lines, ms);
}

//==============================================================================
void MasterControlComponent::refreshHistoryRows()
{
    // A host that supplies no history callback gets an empty list rather than a failed call.
    mPages.undoHistory.setRows(services.history.getHistoryRows ? services.history.getHistoryRows()
                                                               : std::vector<HistoryRow>());
    // Has to follow setRows: the selection is fitted to the new row count, which may be smaller
    // than before.
    mPages.historyList.keepWithin(mPages.undoHistory.count());
}

void MasterControlComponent::drawUndoHistoryPage()
{
    // During a restore the display holds the rows drawn by beginRestore, and a list redraw would
    // overwrite them.
    if (mPages.undoHistory.isRestoring())
        return;
    drawPageRows(mPages.undoHistory.pageRows(mPages.historyList.selected(), mPages.historyList.top()));
}

// Drops the page's rows and selection along with the page, then lets the home page draw again.
void MasterControlComponent::closeHistoryPage()
{
    closePage(Page::history);
    mPages.undoHistory.close();
    mPages.historyList.start(0);
    refreshHomePage();
}

void MasterControlComponent::undoHistoryDigit(int digit)
{
    using Action = ovra::frontpanel::UndoHistoryPage::Digit::Action;
    // The page model decides what the digit means for the selected row; the switch below only
    // carries out its answer.
    const auto answer =
        mPages.undoHistory.digit(digit, mPages.historyList.selected(), isPageOpen(Page::history));
    // The prompt's callbacks run after this method has returned, when the panel may already be
    // destroyed. The weak reference then yields null and they do nothing.
    juce::WeakReference<MasterControlComponent> self(this);
    switch (answer.action)
    {
        case Action::none:
            return;
        case Action::askClear:
            return showConfirmPrompt("Clear history?", answer.subject,
                                     [self]
                                     {
                                         auto* panel = self.get();
                                         if (panel == nullptr)
                                             return;
                                         if (panel->services.history.clearHistory)
                                             panel->services.history.clearHistory();
                                         // The rows are read again after the clearing, so the list
                                         // can't go on offering checkpoints that are gone.
                                         panel->refreshHistoryRows();
                                         panel->showLcdLinesTransient({"History cleared"}, transientMs);
                                     },
                                     {});
        case Action::audioMissing:
            return showLcdLinesTransient({"Checkpoint audio", "missing"}, 2000);
        case Action::askRestore:
            // The row is copied into the callback because answer is a local that ends with this
            // method.
            return showConfirmPrompt("Restore?", answer.subject,
                                     [self, row = answer.row]
                                     {
                                         if (auto* panel = self.get())
                                             panel->beginRestore(row);
                                     },
                                     {});
        case Action::close:
            return closeHistoryPage();
    }
}

void MasterControlComponent::beginRestore(const HistoryRow& row)
{
    // The flag and the notice come first and the restore itself is posted, so this call returns to
    // the message loop before the restore occupies the message thread.
    mPages.undoHistory.setRestoring(true);
    drawPageRows(ovra::frontpanel::UndoHistoryPage::restoringRows(row));
    juce::WeakReference<MasterControlComponent> self(this);
    // Only the id is kept for the posted call, since the row is a reference that may not live
    // until then.
    const int id = row.id;
    juce::MessageManager::callAsync(
        [self, id]
        {
            auto* panel = self.get();
            if (panel == nullptr)
                return;
            // A missing callback is turned into a failed result, so it takes the same path as a
            // restore that went wrong.
            const auto result = panel->services.history.restoreCheckpoint
                                    ? panel->services.history.restoreCheckpoint(id)
                                    : ovra::LoadResult::failure("Restore unavailable");
            // Cleared before the outcome is looked at, because drawUndoHistoryPage draws nothing
            // while the flag is set and a failure leaves the page open.
            panel->mPages.undoHistory.setRestoring(false);
            if (!result.ok)
            {
                panel->refreshHistoryRows();
                juce::StringArray lines;
                lines.addLines(result.error);
                return panel->showLcdLinesTransient(lines, 2000);
            }
            // The page may have been closed while the call was waiting. Closing it refreshes the
            // home page, so the "Restored" notice is shown after that.
            if (panel->isPageOpen(Page::history))
                panel->closeHistoryPage();
            panel->showLcdLinesTransient({"Restored"}, transientMs);
        });
}

//==============================================================================
void MasterControlComponent::openMappingDevicePage(int verb)
{
    endTransient();
    const auto devices =
        services.midi.listMidiDevices ? services.midi.listMidiDevices() : juce::StringArray();
    // With no device there is nothing to choose, so a notice appears and no page is opened.
    if (devices.isEmpty())
        return showLcdMessageTransient("No MIDI device", transientMs);
    mPages.mapping.openDevices(verb, devices);
    // The list selection takes its length from the mapping page, which therefore has to be filled
    // first.
    mPages.mappingList.start(mPages.mapping.count());
    openPage(Page::mappingList);
    drawMappingDevicePage();
}

// Uses the same page id and list selection as the device list, so when reached from there it takes
// that list's place, and closeMappingPage ends either one.
void MasterControlComponent::openMappingLoadFromPage(const juce::String& device)
{
    endTransient();
    mPages.mapping.openLoadFrom(device);
    mPages.mappingList.start(mPages.mapping.count());
    openPage(Page::mappingList);
    drawMappingDevicePage();
}

void MasterControlComponent::drawMappingDevicePage()
{
    drawPageRows(mPages.mapping.pageRows(mPages.mappingList.selected(), mPages.mappingList.top()));
}

void MasterControlComponent::closeMappingPage()
{
    closePage(Page::mappingList);
    mPages.mapping.close();
    mPages.mappingList.start(0);
    // Inside the MIDI menu, leaving the list also leaves the menu; the home page is refreshed here
    // only when that menu is not open.
    if (mModels.menuNav != nullptr && mModels.menuNav->getCurrentMenu() == frontpanel::MenuNavigationManager::midiMenu)
        return mModels.menuNav->closeMenu();
    refreshHomePage();
}

void MasterControlComponent::mappingListDigit(int digit)
{
    using Action = ovra::frontpanel::MappingListPage::Digit::Action;
    const auto answer =
        mPages.mapping.digit(digit, mPages.mappingList.selected(), isPageOpen(Page::mappingList));
    switch (answer.action)
    {
        case Action::none:
            return;
        case Action::chooseLoadSource:
            return openMappingLoadFromPage(answer.device);
        // These three end the list before they act, so that their notices and prompts do not
        // appear over an open list page. The checks after the closing then tell them apart.
        case Action::loadSaved:
        case Action::importFromFile:
        case Action::runVerb:
            if (isPageOpen(Page::mappingList))
                closeMappingPage();
            if (answer.action == Action::runVerb)
                return runMidiMappingVerb(answer.verb, answer.device);
            if (answer.action == Action::loadSaved)
                return loadSavedMapping(answer.device);
            if (services.midi.importMidiMappingFromFile)
                services.midi.importMidiMappingFromFile(answer.device);
            return;
        case Action::close:
            return closeMappingPage();
    }
}

void MasterControlComponent::loadSavedMapping(const juce::String& device)
{
    if (!services.midi.runMidiMapping)
        return;
    // Verb 3 is the load itself. An empty reply means there is nothing to show.
    if (const auto text = services.midi.runMidiMapping(3, device); text.isNotEmpty())
        showLcdMessageTransient(text, transientMs);
}

// Verb 2 saves and may offer an export, 3 opens the load source list, and 4 clears after a
// question. Other values do no more than close an open MIDI menu.
void MasterControlComponent::runMidiMappingVerb(int verb, const juce::String& device)
{
    // Returns before the menu is closed, so closeMappingPage can still find the MIDI menu open and
    // leave it together with the list.
    if (verb == 3)
        return openMappingLoadFromPage(device);
    if (mModels.menuNav != nullptr && mModels.menuNav->getCurrentMenu() == frontpanel::MenuNavigationManager::midiMenu)
        mModels.menuNav->closeMenu();
    juce::WeakReference<MasterControlComponent> self(this);
    if (verb == 2)
    {
        if (!services.midi.runMidiMapping)
            return;
        // The mapping is saved before the export question is asked, so answering no gives up only
        // the file.
        const auto text = services.midi.runMidiMapping(2, device);
        // The reply's wording is the sign of success: a text that no longer began with "Saved"
        // would be shown as a plain notice, with no export offered.
        if (services.midi.exportMidiMappingToFile && text.startsWith("Saved"))
        {
            showConfirmPrompt(
                "Export to file?", device,
                [self, device]
                {
                    // The callback is looked up again because time passes between the question and
                    // the answer.
                    if (auto* panel = self.get(); panel != nullptr && panel->services.midi.exportMidiMappingToFile)
                        panel->services.midi.exportMidiMappingToFile(device);
                },
                [self, text]
                {
                    if (auto* panel = self.get())
                        panel->showLcdMessageTransient(text, transientMs);
                });
            // The hint is set once the prompt is already up, so the page needs another draw to
            // show it.
            mPages.confirm.setHint("Saved");
            return drawConfirmPage();
        }
        if (text.isNotEmpty())
            showLcdMessageTransient(text, transientMs);
        return;
    }
    // Nothing is cleared until the prompt is answered with yes, and the callback's presence is
    // checked only then.
    if (verb == 4)
        showConfirmPrompt("Clear mapping?", device,
                          [self, device]
                          {
                              auto* panel = self.get();
                              if (panel == nullptr || !panel->services.midi.runMidiMapping)
                                  return;
                              if (const auto text = panel->services.midi.runMidiMapping(4, device); text.isNotEmpty())
                                  panel->showLcdMessageTransient(text, transientMs);
                          },
                          {});
}
} // namespace ovra::ui
