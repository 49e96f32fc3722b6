/*
 * Composes the four LCD rows of each pad page from values the caller has already read, and decides
 * what a moved fader redraws. The row builders keep no state and leave unused rows blank. Only
 * TruncatePad remembers something: the pad its page is on, which a refused choice leaves
 * unchanged.
 */
#include "frontpanel/PadPages.h"

#include <cmath>

namespace ovra::frontpanel
{
FaderRedraw faderRedraw(int mode, int fader) noexcept
{
    // Pages that use only some faders ignore the rest: mode 4 reacts to faders 0..5, mode 6 to
    // 0..3 and mode 7 to 0..2. Any mode not listed falls to the bar column, so a new mode without
    // bars needs its own case.
    switch (mode)
    {
        case 0:
            return FaderRedraw::none;
        case 4:
            return fader <= 5 ? FaderRedraw::startEndPage : FaderRedraw::none;
        case 6:
            return fader <= 3 ? FaderRedraw::envelopePage : FaderRedraw::none;
        case 7:
            return fader <= 2 ? FaderRedraw::filterPage : FaderRedraw::none;
        case 8:
            return FaderRedraw::masterEffectsPage;
        case 9:
            return FaderRedraw::padEffectsPage;
        case 10:
            return FaderRedraw::samplingPage;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return FaderRedraw::none;
        default:
            return FaderRedraw::faderColumn;
    }
}

PageRows faderBarsPageRows(int mode)
{
    const char* const titles[] = {"", "TUNE", "MIX", "PAN"};
    PageRows rows;
    if (mode >= 1 && mode <= 3)
        rows[0] = {titles[mode], false};
    if (mode == 1)
        rows[1] = {"<  >", false};
    // The digits stand two characters apart, as the columns of faderColumn do; change the spacing
    // in both places together.
    juce::String numbers = "    ";
    for (int fader = 0; fader < 8; ++fader)
        numbers << juce::String::charToString(static_cast<juce::juce_wchar>('1' + fader))
                << (fader < 7 ? " " : "");
    rows[3] = {numbers, false};
    return rows;
}

int sampleFrameOf(float fraction, int length) noexcept
{
    if (!std::isfinite(fraction))
        return 0;
    // Limiting the fraction first keeps the product between minus one and two lengths before it
    // becomes an int.
    const double frame = std::round(juce::jlimit(-1.0, 2.0, static_cast<double>(fraction)) * length);
    // Needs a length of at least 1, or the upper limit falls below 0. With length 1000, fraction
    // 1.0 rounds to 1000 and is held at the last frame, 999.
    return juce::jlimit(0, length - 1, static_cast<int>(frame));
}

PageRows startEndPageRows(const StartEndValues& values)
{
    const auto title = "Pad " + values.padLabel + (values.instance ? "*" : "");
    int start = 0;
    int end = 0;
    int loop = 0;
    if (values.length >= 1)
    {
        start = sampleFrameOf(values.start, values.length);
        end = sampleFrameOf(values.end, values.length);
        loop = sampleFrameOf(values.loop, values.length);
    }
    PageRows rows;
    // At the right of the row.
    rows[0] = {title.paddedLeft(' ', 20), false};
    rows[1] = {"START: " + juce::String(start), false};
    rows[2] = {"END  : " + juce::String(end), false};
    // Written as a negated comparison so that a loop point that is not a number also reads OFF.
    // The test is on the fraction, not the frame: 0.0001 of 1000 frames shows 0, not OFF.
    rows[3] = {"LOOP : " + (!(values.loop > 0.0f) ? juce::String("OFF") : juce::String(loop)), false};
    return rows;
}

PageRows envelopePageRows(const juce::String& padLabel, const EnvelopeValues& values)
{
    PageRows rows;
    rows[0] = {"Envelope for Pad " + padLabel, false};
    rows[2] = {envelopeAttackRow(values.attack, values.sustain), false};
    rows[3] = {envelopeDecayRow(values.decay, values.release), false};
    return rows;
}

PageRows filterPageRows(const juce::String& padLabel, const FilterPageValues& values)
{
    // Normalised once, so the title, the header and the values come from the same sub-page.
    const int subPage = values.subPage < 0 || values.subPage > 2 ? 0 : values.subPage;
    PageRows rows;
    rows[0] = {"Filter for Pad " + padLabel, false};
    rows[1] = {filterSubPageTitle(subPage), true};
    rows[2] = {filterHeaderRow(subPage), false};
    if (subPage == 1)
        rows[3] = {channelFilterRow(values.channelPreset, values.channelBypass), false};
    else if (subPage == 2)
        rows[3] = {multiFilterRow(values.multi), false};
    else
        rows[3] = {ssmFilterRow(values.ssm), false};
    return rows;
}

TruncatePad::Choice TruncatePad::choose(int pad, bool hasSample) noexcept
{
    if (!hasSample)
    {
        Choice refused;
        // With the page on pad 3, choosing empty pad 5 returns 3 to select again. Choosing pad 3
        // itself once it is empty is refused with nothing to select back.
        if (mPad >= 0 && mPad != pad)
            refused.selectBack = mPad;
        return refused;
    }
    mPad = pad;
    return {true, std::nullopt};
}
} // namespace ovra::frontpanel
