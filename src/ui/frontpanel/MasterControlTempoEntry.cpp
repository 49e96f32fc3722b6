// The typed tempo of the home page: the numpad digits overwrite the tempo on row 0, the last one
// (or Enter) sets the panel's tempo and the project tempo. The page model says which cells the
// digits take.
#include "ui/frontpanel/MasterControlComponent.h"

namespace ovra::ui
{
void MasterControlComponent::writeTempoEntryCell(int column, juce::juce_wchar character)
{
    if (mLcd->inputFieldRow() == 0 && mLcd->inputFieldStartColumn() <= column &&
        !mLcd->inputFieldPattern().empty())
        mLcd->clearInputField();
    if (mLcd->cellAt(column, 0) != character)
        mLcd->setCell(column, 0, character);
}

void MasterControlComponent::enterTempoDigit(int digit)
{
    if (services.sequence.isExternalClockActive && services.sequence.isExternalClockActive())
        return;
    if (digit < 0 || digit > 9)
        return;
    const auto typed = mPages.tempo.type(digit);
    for (const auto& cell : {typed.leadingZero, typed.digit})
        if (cell.has_value())
            writeTempoEntryCell(cell->column, cell->character);
    if (typed.complete)
        return commitTempoEntry();
    mLcd->setCursor(typed.cursorColumn, 0);
    if (!mLcd->isBlinking())
        mLcd->setBlinking(true);
}

void MasterControlComponent::commitTempoEntry()
{
    const bool external = services.sequence.isExternalClockActive && services.sequence.isExternalClockActive();
    const double typed = mPages.tempo.typedTempo();
    mPages.tempo.end();
    setArrowAutoRepeat(false);
    if (!external)
    {
        const double tempo = juce::jlimit(tempoLow(), tempoHigh(), typed);
        if (mModels.screenMode != nullptr)
            mModels.screenMode->setTempo(juce::jlimit(30.0, 400.0, tempo));
        if (services.sequence.setProjectTempo)
            services.sequence.setProjectTempo(tempo);
    }
    refreshHomePage();
}
} // namespace ovra::ui
