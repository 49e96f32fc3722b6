#include "frontpanel/HistoryPages.h"

#include "frontpanel/LcdTexts.h"

namespace ovra::frontpanel
{
juce::String listTitleRow(const juce::String& title, int selected, int count)
{
    const auto counter = juce::String(selected + 1) + "/" + juce::String(count);
    const int spaces = juce::jmax(0, 20 - title.length() - counter.length());
    return title + juce::String::repeatedString(" ", spaces) + counter;
}

void putListRows(PageRows& rows, const juce::StringArray& entries, int selected, int top)
{
    for (int row = 0; row < 3; ++row)
    {
        const int index = top + row;
        if (index < entries.size())
            rows[static_cast<size_t>(1 + row)] = {
                juce::String(index == selected ? ">" : " ") + entries[index], false};
    }
}

juce::String historyRowText(const HistoryRow& row)
{
    const juce::String mark = row.audioMissing ? "!" : "";
    auto text = juce::String(row.number) + " " + row.label;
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
    if (mRestoring)
        return {};
    const int n = count();
    if (digit == 7 && n > 0)
        return {Action::askClear, juce::String(n) + (n == 1 ? " checkpoint" : " checkpoints"), {}};
    if (digit == 9 && selected >= 0 && selected < n)
    {
        const auto& row = mRows[static_cast<size_t>(selected)];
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

PageRows UndoHistoryPage::restoringRows(const HistoryRow& row)
{
    PageRows rows;
    rows[1] = {"Restoring", true};
    rows[2] = {confirmSubjectRow(row.label), true};
    return rows;
}
} // namespace ovra::frontpanel
