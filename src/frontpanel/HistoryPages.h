#pragma once

#include "frontpanel/PageRows.h"

#include <juce_core/juce_core.h>

#include <vector>

// The undo history page and the MIDI mapping pages of the programming panel without a window:
// the project's checkpoints as the page lists them, what 7 (clear), 9 (restore) and 0 (exit) do
// there, and the page shown while a restore runs; the mapping pages' devices (or the load's
// choice of source) and what 9 and 0 do there. The panel asks the document and the MIDI side,
// performs the answer and keeps the lists' selections. Also the title row and the rows of the
// panel's list pages. Message thread only.
namespace ovra::frontpanel
{
// "Title" at the left of the row and "n/count" (the selection, from 1) at its right.
juce::String listTitleRow(const juce::String& title, int selected, int count);
// Rows 1 to 3 of a list page: the entries from top on, the selected one marked with ">".
void putListRows(PageRows& rows, const juce::StringArray& entries, int selected, int top);

// One checkpoint of the project's history.
struct HistoryRow
{
    int id = 0;
    int number = 0;
    juce::String label;
    bool audioMissing = false;
};
// "3 First Beat", cut to 18 characters with "~" and a checkpoint whose audio is missing marked
// with "!" at the end.
juce::String historyRowText(const HistoryRow& row);

class UndoHistoryPage
{
public:
    // What a digit does on the page.
    struct Digit
    {
        enum class Action
        {
            none,
            // The yes/no prompt "Clear history?" with the number of checkpoints as its subject.
            askClear,
            // The selected checkpoint cannot be restored: its audio is missing.
            audioMissing,
            // The yes/no prompt "Restore?" for the selected checkpoint.
            askRestore,
            close,
        };
        Action action = Action::none;
        juce::String subject;
        HistoryRow row;
    };

    // The checkpoints as the document lists them now.
    void setRows(std::vector<HistoryRow> rows) { mRows = std::move(rows); }
    // The page closes: no checkpoints, no restore.
    void close();
    // A restore runs from its prompt's yes until the document answers: the page takes no digit
    // and is not drawn.
    void setRestoring(bool restoring) noexcept { mRestoring = restoring; }

    Digit digit(int digit, int selected, bool pageOpen) const;
    PageRows pageRows(int selected, int top) const;
    // The page while a restore of the checkpoint runs.
    static PageRows restoringRows(const HistoryRow& row);

    const std::vector<HistoryRow>& rows() const noexcept { return mRows; }
    int count() const noexcept { return static_cast<int>(mRows.size()); }
    bool isRestoring() const noexcept { return mRestoring; }

private:
    std::vector<HistoryRow> mRows;
    bool mRestoring = false;
};

// The mapping pages of the MIDI menu: the device list of a verb (2 save, 3 load, 4 clear a
// controller's mapping), and for a load the choice between the saved mapping and a file.
class MappingListPage
{
public:
    static constexpr int saveVerb = 2;
    static constexpr int loadVerb = 3;
    static constexpr int clearVerb = 4;

    // What 9 or 0 does on the page.
    struct Digit
    {
        enum class Action
        {
            none,
            // The load-from page for the device.
            chooseLoadSource,
            // The page closes and the device's saved mapping is loaded.
            loadSaved,
            // The page closes and a mapping file is imported for the device.
            importFromFile,
            // The page closes and the verb runs for the device.
            runVerb,
            close,
        };
        Action action = Action::none;
        int verb = 0;
        juce::String device;
    };

    void openDevices(int verb, const juce::StringArray& devices);
    void openLoadFrom(const juce::String& device);
    void close();

    Digit digit(int digit, int selected, bool pageOpen) const;
    PageRows pageRows(int selected, int top) const;
    int count() const noexcept { return mEntries.size(); }

private:
    int mVerb = 0;
    juce::StringArray mEntries;
    bool mLoadFrom = false;
    juce::String mDevice;
};
} // namespace ovra::frontpanel
