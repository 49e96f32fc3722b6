// The undo history page (checkpoints of the project's history: restore, clear) and the MIDI
// mapping pages (save, load and clear a controller's mapping, per device).
#include "ui/frontpanel/MasterControlComponent.h"

#include "frontpanel/LcdTexts.h"

namespace ovra::ui
{
namespace
{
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

juce::String MasterControlComponent::listTitleRow(const juce::String& title, int selected, int count)
{
    const auto counter = juce::String(selected + 1) + "/" + juce::String(count);
    const int spaces = juce::jmax(0, 20 - title.length() - counter.length());
    return title + juce::String::repeatedString(" ", spaces) + counter;
}

void MasterControlComponent::drawListRows(const juce::StringArray& entries, int selected, int top)
{
    for (int row = 0; row < 3; ++row)
    {
        const int index = top + row;
        if (index < entries.size())
            mLcd->setLine(1 + row, juce::String(index == selected ? ">" : " ") + entries[index], alignLeft);
    }
}

void MasterControlComponent::showFailureLines(const juce::String& heading, const juce::String& error, int ms)
{
    juce::StringArray lines{heading};
    for (const auto& line : nonEmptyLines(error))
        if (lines.size() < 3)
            lines.add(line.substring(0, 20));
    showLcdLinesTransient(lines, ms);
}

//==============================================================================
void MasterControlComponent::refreshHistoryRows()
{
    mHistoryRows = services.history.getHistoryRows ? services.history.getHistoryRows() : std::vector<HistoryRow>();
    const int n = static_cast<int>(mHistoryRows.size());
    mPages.historyList.keepWithin(n);
}

juce::String MasterControlComponent::formatHistoryRow(const HistoryRow& row)
{
    const juce::String mark = row.audioMissing ? "!" : "";
    auto text = juce::String(row.number) + " " + row.label;
    if (text.length() > 18 - mark.length())
        text = text.substring(0, 17 - mark.length()) + "~";
    return text + mark;
}

void MasterControlComponent::drawUndoHistoryPage()
{
    if (mHistoryRestoring)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    const int n = static_cast<int>(mHistoryRows.size());
    if (n == 0)
    {
        mLcd->setLine(0, "Undo History", alignLeft);
        mLcd->setLine(1, "No history", alignLeft);
        mLcd->setLine(3, "0=Exit", alignLeft);
        return;
    }
    mLcd->setLine(0, listTitleRow("Undo History", mPages.historyList.selected(), n), alignLeft);
    juce::StringArray entries;
    for (const auto& row : mHistoryRows)
        entries.add(formatHistoryRow(row));
    drawListRows(entries, mPages.historyList.selected(), mPages.historyList.top());
}

void MasterControlComponent::closeHistoryPage()
{
    closePage(Page::history);
    mHistoryRestoring = false;
    mHistoryRows.clear();
    mPages.historyList.start(0);
    refreshHomePage();
}

void MasterControlComponent::undoHistoryDigit(int digit)
{
    if (mHistoryRestoring)
        return;
    const int n = static_cast<int>(mHistoryRows.size());
    juce::WeakReference<MasterControlComponent> self(this);
    if (digit == 7 && n > 0)
    {
        showConfirmPrompt("Clear history?", juce::String(n) + (n == 1 ? " checkpoint" : " checkpoints"),
                          [self]
                          {
                              auto* panel = self.get();
                              if (panel == nullptr)
                                  return;
                              if (panel->services.history.clearHistory)
                                  panel->services.history.clearHistory();
                              panel->refreshHistoryRows();
                              panel->showLcdLinesTransient({"History cleared"}, transientMs);
                          },
                          {});
        return;
    }
    if (digit == 9 && mPages.historyList.selected() >= 0 && mPages.historyList.selected() < n)
    {
        const auto row = mHistoryRows[static_cast<size_t>(mPages.historyList.selected())];
        if (row.audioMissing)
            return showLcdLinesTransient({"Checkpoint audio", "missing"}, 2000);
        showConfirmPrompt("Restore?", juce::String(row.number) + " " + row.label,
                          [self, row]
                          {
                              if (auto* panel = self.get())
                                  panel->beginRestore(row);
                          },
                          {});
        return;
    }
    if (digit == 0 && isPageOpen(Page::history))
        closeHistoryPage();
}

void MasterControlComponent::beginRestore(const HistoryRow& row)
{
    mHistoryRestoring = true;
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(1, "Restoring", alignCentre);
    mLcd->setLine(2, cutTo18(row.label), alignCentre);
    juce::WeakReference<MasterControlComponent> self(this);
    const int id = row.id;
    juce::MessageManager::callAsync(
        [self, id]
        {
            auto* panel = self.get();
            if (panel == nullptr)
                return;
            const auto result = panel->services.history.restoreCheckpoint ? panel->services.history.restoreCheckpoint(id)
                                                         : ovra::LoadResult::failure("Restore unavailable");
            panel->mHistoryRestoring = false;
            if (!result.ok)
            {
                panel->refreshHistoryRows();
                juce::StringArray lines;
                lines.addLines(result.error);
                return panel->showLcdLinesTransient(lines, 2000);
            }
            if (panel->isPageOpen(Page::history))
                panel->closeHistoryPage();
            panel->showLcdLinesTransient({"Restored"}, transientMs);
        });
}

//==============================================================================
void MasterControlComponent::openMappingDevicePage(int verb)
{
    endTransient();
    mMappingEntries = services.midi.listMidiDevices ? services.midi.listMidiDevices() : juce::StringArray();
    if (mMappingEntries.isEmpty())
        return showLcdMessageTransient("No MIDI device", transientMs);
    mMappingLoadFrom = false;
    mMappingDevice = {};
    mMappingVerb = verb;
    mPages.mappingList.start(mMappingEntries.size());
    openPage(Page::mappingList);
    drawMappingDevicePage();
}

void MasterControlComponent::openMappingLoadFromPage(const juce::String& device)
{
    endTransient();
    mMappingEntries = {"Saved mapping", "From file..."};
    mMappingLoadFrom = true;
    mMappingDevice = device;
    mMappingVerb = 3;
    mPages.mappingList.start(2);
    openPage(Page::mappingList);
    drawMappingDevicePage();
}

void MasterControlComponent::drawMappingDevicePage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    const juce::String title = mMappingLoadFrom    ? "Load From"
                               : mMappingVerb == 2 ? "Save Mapping"
                               : mMappingVerb == 3 ? "Load Mapping"
                                                   : "Clear Mapping";
    mLcd->setLine(0, listTitleRow(title, mPages.mappingList.selected(), mMappingEntries.size()), alignLeft);
    juce::StringArray entries;
    for (const auto& entry : mMappingEntries)
        entries.add(cutTo18(entry));
    drawListRows(entries, mPages.mappingList.selected(), mPages.mappingList.top());
}

void MasterControlComponent::closeMappingPage()
{
    closePage(Page::mappingList);
    mMappingVerb = 0;
    mPages.mappingList.start(0);
    mMappingEntries.clear();
    mMappingLoadFrom = false;
    mMappingDevice = {};
    if (mMenuNav != nullptr && mMenuNav->getCurrentMenu() == frontpanel::MenuNavigationManager::midiMenu)
        return mMenuNav->closeMenu();
    refreshHomePage();
}

void MasterControlComponent::mappingListDigit(int digit)
{
    const int n = mMappingEntries.size();
    if (digit == 9 && mPages.mappingList.selected() >= 0 && mPages.mappingList.selected() < n)
    {
        if (mMappingLoadFrom)
        {
            const auto device = mMappingDevice;
            const bool fromFile = mPages.mappingList.selected() == 1;
            if (isPageOpen(Page::mappingList))
                closeMappingPage();
            if (fromFile)
            {
                if (services.midi.importMidiMappingFromFile)
                    services.midi.importMidiMappingFromFile(device);
            }
            else
                loadSavedMapping(device);
            return;
        }
        const auto device = mMappingEntries[mPages.mappingList.selected()];
        const int verb = mMappingVerb;
        if (verb == 3)
            return openMappingLoadFromPage(device);
        if (isPageOpen(Page::mappingList))
            closeMappingPage();
        return runMidiMappingVerb(verb, device);
    }
    if (digit == 0 && isPageOpen(Page::mappingList))
        closeMappingPage();
}

void MasterControlComponent::loadSavedMapping(const juce::String& device)
{
    if (!services.midi.runMidiMapping)
        return;
    if (const auto text = services.midi.runMidiMapping(3, device); text.isNotEmpty())
        showLcdMessageTransient(text, transientMs);
}

void MasterControlComponent::runMidiMappingVerb(int verb, const juce::String& device)
{
    if (verb == 3)
        return openMappingLoadFromPage(device);
    if (mMenuNav != nullptr && mMenuNav->getCurrentMenu() == frontpanel::MenuNavigationManager::midiMenu)
        mMenuNav->closeMenu();
    juce::WeakReference<MasterControlComponent> self(this);
    if (verb == 2)
    {
        if (!services.midi.runMidiMapping)
            return;
        const auto text = services.midi.runMidiMapping(2, device);
        if (services.midi.exportMidiMappingToFile && text.startsWith("Saved"))
        {
            showConfirmPrompt(
                "Export to file?", device,
                [self, device]
                {
                    if (auto* panel = self.get(); panel != nullptr && panel->services.midi.exportMidiMappingToFile)
                        panel->services.midi.exportMidiMappingToFile(device);
                },
                [self, text]
                {
                    if (auto* panel = self.get())
                        panel->showLcdMessageTransient(text, transientMs);
                });
            mPages.confirm.setHint("Saved");
            return drawConfirmPage();
        }
        if (text.isNotEmpty())
            showLcdMessageTransient(text, transientMs);
        return;
    }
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
