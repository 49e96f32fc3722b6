// The typed tempo of the home page: the numpad digits overwrite the tempo on row 0, the last one
// (or Enter) sets the panel's tempo and the project tempo.
#include "ui/frontpanel/MasterControlComponent.h"

namespace
{
// Row 0 cells of the typed digits: five digits from the hundreds, four from the tens.
constexpr int fiveDigitColumns[5] = {14, 15, 16, 18, 19};
constexpr int fourDigitColumns[4] = {15, 16, 18, 19};

int tempoEntryColumn(int expected, int position)
{
    if (position < 0)
        return 14;
    if (expected == 4)
        return position < 4 ? fourDigitColumns[position] : 19;
    return position < 5 ? fiveDigitColumns[position] : 19;
}
} // namespace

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
    if (mPages.tempo.count == 0 && digit >= 5)
    {
        mPages.tempo.expected = 4;
        writeTempoEntryCell(14, '0');
    }
    if (mPages.tempo.count < mPages.tempo.expected)
    {
        mPages.tempo.digits[static_cast<size_t>(mPages.tempo.count)] = digit;
        writeTempoEntryCell(tempoEntryColumn(mPages.tempo.expected, mPages.tempo.count),
                            static_cast<juce::juce_wchar>('0' + digit));
    }
    ++mPages.tempo.count;
    if (mPages.tempo.count >= mPages.tempo.expected)
        return commitTempoEntry();
    mLcd->setCursor(juce::jlimit(0, 19, tempoEntryColumn(mPages.tempo.expected, mPages.tempo.count)), 0);
    if (!mLcd->isBlinking())
        mLcd->setBlinking(true);
}

double MasterControlComponent::typedTempo() const
{
    const auto& d = mPages.tempo.digits;
    const auto typed = [this, &d](int position)
    { return position < mPages.tempo.count ? d[size_t(position)] : 0; };
    if (mPages.tempo.expected == 4)
        return 10 * typed(0) + typed(1) + (10 * typed(2) + typed(3)) * 0.01;
    return 100 * typed(0) + 10 * typed(1) + typed(2) + (10 * typed(3) + typed(4)) * 0.01;
}

void MasterControlComponent::commitTempoEntry()
{
    const bool external = services.sequence.isExternalClockActive && services.sequence.isExternalClockActive();
    const double typed = typedTempo();
    mPages.tempo.active = false;
    setArrowAutoRepeat(false);
    mPages.tempo.count = 0;
    if (!external)
    {
        const double tempo = juce::jlimit(tempoLow(), tempoHigh(), typed);
        if (mScreenMode != nullptr)
            mScreenMode->setTempo(juce::jlimit(30.0, 400.0, tempo));
        if (services.sequence.setProjectTempo)
            services.sequence.setProjectTempo(tempo);
    }
    mPages.tempo.expected = 5;
    refreshHomePage();
}
