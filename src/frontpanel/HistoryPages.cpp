/*
 * Holds the list pages for undo checkpoints and controller mappings, along with the row helpers
 * they share. Each page's digit() changes nothing: it answers with an action and the data that
 * action needs, and the caller performs it. Selection and scroll position are also kept by the
 * caller and passed in, so the same values should go to digit() and pageRows().
 */
#include "frontpanel/HistoryPages.h"

#include "frontpanel/LcdTexts.h"

namespace ovra::frontpanel
{
juce::String listTitleRow(const juce::String& title, int selected, int count)
{
    const auto counter = juce::String(selected + 1) + "/" + juce::String(count);
    // "Undo History" with selection 2 of 12 gives "3/12" after 4 spaces, 20 characters in all. A
    // title too long for that gets no space and the row grows beyond 20.
    const int spaces = juce::jmax(0, 20 - title.length() - counter.length());
    return title + juce::String::repeatedString(" ", spaces) + counter;
}

void putListRows(PageRows& rows, const juce::StringArray& entries, int selected, int top)
{
    for (int row = 0; row < 3; ++row)
    {
        const int index = top + row;
        // Rows past the last entry are left as the caller had them. With top 2, selection 3 and 5
        // entries, entries 2 to 4 are shown and the middle one is marked.
        if (index < entries.size())
            rows[static_cast<size_t>(1 + row)] = {
                juce::String(index == selected ? ">" : " ") + entries[index], false};
    }
}

juce::String historyRowText(const HistoryRow& row)
{
    const juce::String mark = row.audioMissing ? "!" : "";
    auto text = juce::String(row.number) + " " + row.label;
    // The text and its mark share 18 characters, and the mark is added after the cut so that it is
    // never lost: a long label keeps 17 characters and "~", or 16, "~" and "!".
    if (text.length() > 18 - mark.length())
        text = text.substring(0, 17 - mark.length()) + "~";
    return text + mark;
}

void UndoHistoryPage::close()
{
    mRestoring = false;
    mRows.clear();
}

UndoHistoryPage::Digit UndoHistoryPage::digit(int digit, int selected, bool pageOpen) const
{
    using Action = Digit::Action;
    // While a restore runs no key is answered, not even 0.
    if (mRestoring)
        return {};
    const int n = count();
    if (digit == 7 && n > 0)
        return {Action::askClear, juce::String(n) + (n == 1 ? " checkpoint" : " checkpoints"), {}};
    if (digit == 9 && selected >= 0 && selected < n)
    {
        const auto& row = mRows[static_cast<size_t>(selected)];
        // A checkpoint without its audio is reported instead of offered, so no restore question
        // follows.
        if (row.audioMissing)
            return {Action::audioMissing, {}, row};
        return {Action::askRestore, juce::String(row.number) + " " + row.label, row};
    }
    if (digit == 0 && pageOpen)
        return {Action::close, {}, {}};
    return {};
}

PageRows UndoHistoryPage::pageRows(int selected, int top) const
{
    PageRows rows;
    if (mRows.empty())
    {
        rows[0] = {"Undo History", false};
        rows[1] = {"No history", false};
        rows[3] = {"0=Exit", false};
        return rows;
    }
    rows[0] = {listTitleRow("Undo History", selected, count()), false};
    juce::StringArray entries;
    for (const auto& row : mRows)
        entries.add(historyRowText(row));
    putListRows(rows, entries, selected, top);
    return rows;
}

// Rows 0 and 3 are left at their defaults.
PageRows UndoHistoryPage::restoringRows(const HistoryRow& row)
{
    PageRows rows;
    rows[1] = {"Restoring", true};
    rows[2] = {confirmSubjectRow(row.label), true};
    return rows;
}
//==============================================================================
void MappingListPage::openDevices(int verb, const juce::StringArray& devices)
{
    mEntries = devices;
    mLoadFrom = false;
    mDevice = {};
    mVerb = verb;
}

void MappingListPage::openLoadFrom(const juce::String& device)
{
    // The order matters: digit() takes index 1 as the file import and index 0 as the saved
    // mapping.
    mEntries = {"Saved mapping", "From file..."};
    mLoadFrom = true;
    // Remembered because the entries no longer name the device, and digit() still has to return
    // it.
    mDevice = device;
    mVerb = loadVerb;
}

void MappingListPage::close()
{
    mVerb = 0;
    mEntries.clear();
    mLoadFrom = false;
    mDevice = {};
}

MappingListPage::Digit MappingListPage::digit(int digit, int selected, bool pageOpen) const
{
    using Action = Digit::Action;
    if (digit == 9 && selected >= 0 && selected < count())
    {
        if (mLoadFrom)
            return {selected == 1 ? Action::importFromFile : Action::loadSaved, loadVerb, mDevice};
        const auto device = mEntries[selected];
        // Loading takes two steps: this answer asks for a source, and openLoadFrom() then supplies
        // the second list. Other verbs run on the chosen device directly.
        if (mVerb == loadVerb)
            return {Action::chooseLoadSource, mVerb, device};
        return {Action::runVerb, mVerb, device};
    }
    if (digit == 0 && pageOpen)
        return {Action::close, 0, {}};
    return {};
}

PageRows MappingListPage::pageRows(int selected, int top) const
{
    // The source list is tested first because it also carries loadVerb and would otherwise be
    // titled "Load Mapping".
    const juce::String title = mLoadFrom           ? "Load From"
                               : mVerb == saveVerb ? "Save Mapping"
                               : mVerb == loadVerb ? "Load Mapping"
                                                   : "Clear Mapping";
    PageRows rows;
    rows[0] = {listTitleRow(title, selected, count()), false};
    juce::StringArray entries;
    for (const auto& entry : mEntries)
        entries.add(confirmSubjectRow(entry));
    putListRows(rows, entries, selected, top);
    return rows;
}
} // namespace ovra::frontpanel
