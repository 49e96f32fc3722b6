/*
 * Draws the home page and handles number and tempo entry on it. Row 0 holds the segment or song
 * number and the tempo, row 2 the song time and row 3 the progress strip. What is shown comes from
 * the project's models and the sequence clock, with the screen mode's own values as a fallback.
 * Digits go through the page model, which picks their cells and says when an entry is complete; a
 * completed number goes to the screen mode, a tempo also to the project. Full redraws end an entry
 * by replacing whatever was half typed.
 */
#include "ui/frontpanel/HomePageFamily.h"

#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "model/TimeSignature.h"
#include "ui/frontpanel/PanelLcd.h"
#include "ui/frontpanel/PanelModels.h"
#include "ui/kit/LCDDisplayComponent.h"

#include "frontpanel/LcdPageModel.h"
#include "frontpanel/LcdTexts.h"
#include "frontpanel/ProgressStrip.h"
#include "frontpanel/ScreenModeManager.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
// The tempo text opens with a space, an equals sign and a space, so a field starting at column 11
// has its first digit at column 14.
constexpr int homeTempoFieldColumn = 11;
constexpr int homeTempoDigitColumn = 14;
} // namespace

HomePageFamily::HomePageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelModels& models,
                               const ServiceLink<PanelSequenceClock>& clock, Panel panel)
    : mPages(pages)
    , mLcd(lcd)
    , mModels(models)
    , mSequence(clock)
    , mPanel(std::move(panel))
{
}

// Without a screen mode the page behaves as in segment mode.
bool HomePageFamily::isSongMode() const
{
    return mModels.screenMode != nullptr && mModels.screenMode->mode == frontpanel::ScreenModeManager::songMode;
}

int HomePageFamily::activeSegmentNumber() const
{
    return mModels.sequencerState != nullptr ? mModels.sequencerState->getActiveSegment() : 1;
}

int HomePageFamily::activeSongNumber() const
{
    return mModels.songState != nullptr ? mModels.songState->getActiveSong() : 1;
}

// The tempo range is 40..240 while the SP-1200 mode is on and 30..400 otherwise. Steps, taps and
// typed values are all held to it.
double HomePageFamily::tempoLow() const
{
    return mSequence->getSp1200Mode() != 0 ? 40.0 : 30.0;
}

double HomePageFamily::tempoHigh() const
{
    return mSequence->getSp1200Mode() != 0 ? 240.0 : 400.0;
}

bool HomePageFamily::isExternalClockActive() const
{
    return mSequence->isExternalClockActive();
}

juce::String HomePageFamily::tempoFieldText() const
{
    return " = " + (mModels.screenMode != nullptr ? mModels.screenMode->formatTempo() : juce::String("90.00"));
}

void HomePageFamily::draw()
{
    auto& lcd = mLcd.display();
    lcd.clear();
    lcd.setBlinking(false);
    // The numbers are the project's: the segment and the song that play.
    int number = 0;
    // When the project model for the current mode is absent, the screen mode's own number stands
    // in, and 0 shows when that is absent as well.
    if (mModels.sequencerState != nullptr && !isSongMode())
        number = activeSegmentNumber();
    else if (mModels.songState != nullptr && isSongMode())
        number = frontpanel::ScreenModeManager::clampNumber(activeSongNumber());
    else if (mModels.screenMode != nullptr)
        number = isSongMode() ? mModels.screenMode->song : mModels.screenMode->segment;
    lcd.setLine(0, juce::String(isSongMode() ? "Song " : "Seg ") + ovra::frontpanel::twoDigits(number), 0);
    lcd.setCell(10, 0, LCDDisplayComponent::noteGlyph);
    const auto tempo = tempoFieldText();
    // Nine cells from column 11 reach column 19, the last of the row; a text such as 120.00 with
    // its three leading characters fills them exactly.
    for (int i = 0; i < juce::jmin(9, tempo.length()); ++i)
        lcd.setCell(homeTempoFieldColumn + i, 0, tempo[i]);
    followSongPosition();
    drawSongTime();
}

void HomePageFamily::blankProgressRow()
{
    mLcd.display().clearInputField();
    mLcd.display().setLine(3, {}, 0);
}

// Needs a sequencer state, which the caller checks. An empty result means that there is nothing to
// show. The digit is written only during a count-in, so the caller's -1 otherwise stays.
std::vector<std::uint8_t> HomePageFamily::segmentProgressStrip(bool recording, int& digit) const
{
    int ppq = mModels.sequencerState->getPpqResolution();
    // A resolution below 2 counts as one tick per quarter note, which keeps the default bar and
    // beat lengths above zero.
    if (ppq < 2)
        ppq = 1;
    // A segment that does not exist is shown as two bars of 4/4.
    long long bars = 2;
    long long barTicks = 4LL * ppq;
    long long beatTicks = ppq;
    const int index = activeSegmentNumber();
    if (mModels.sequencerState->hasSegment(index))
    {
        auto& segment = mModels.sequencerState->segment(index);
        const auto tree = segment.getSegmentTree();
        bars = juce::jlimit(0, 999, static_cast<int>(tree.getProperty(ovra::ids::lengthBars, 2)));
        barTicks = segment.ticksPerBar(ppq);
        const auto signature = ovra::readTimeSignature(tree);
        const int slash = signature.indexOfChar('/');
        // The beat length comes from the number after the slash: 6/8 at 96 ticks per quarter gives
        // 4 * 96 / 8 = 48 ticks. A missing or unreadable denominator counts as 4.
        int denominator = slash >= 0 ? signature.substring(slash + 1).getIntValue() : 4;
        if (denominator < 1)
            denominator = 4;
        beatTicks = 4LL * ppq / denominator;
    }
    // The beat length can round down to 0, as with one tick per quarter and a denominator of 8,
    // and it is a divisor further down.
    if (bars <= 0 || barTicks <= 0 || beatTicks <= 0)
        return {};
    const std::vector<long long> lengths(static_cast<size_t>(bars), barTicks);
    const double pos = mSequence->getTransportPosition();
    if (!std::isfinite(pos))
        return {};
    if (pos >= 0.0)
    {
        // The cap lies just below the largest 64-bit integer, so the conversion to long long
        // cannot overflow.
        const double ticks = juce::jmin(pos * ppq, 9.0e18);
        const auto t = static_cast<long long>(std::round(ticks));
        const long long total = bars * barTicks;
        // The position wraps at the segment's end: two bars of 384 ticks make 768, so tick 1000 is
        // shown at 232.
        return ovra::frontpanel::buildProgressStrip(lengths, ((t % total) + total) % total, 160);
    }
    // A negative position lies before the start. Unless recording, it shows the strip with no
    // position and no digit.
    if (!recording)
        return ovra::frontpanel::buildProgressStrip(lengths, -1, 160);
    // Counts the beats left before the start, rounded up: 3.5 quarters ahead in 4/4 gives 4. From
    // ten on it counts bars, as the digit has one cell, so 12 quarters ahead shows 3.
    const double q = -pos * ppq;
    double d = std::ceil(q / static_cast<double>(beatTicks));
    if (d >= 10.0)
        d = std::ceil(q / static_cast<double>(barTicks));
    digit = static_cast<int>(juce::jlimit(0.0, 9.0, d));
    // This strip is 8 shorter than the others because the digit takes the row's first cell.
    return ovra::frontpanel::buildProgressStrip(lengths, -1, 152);
}

void HomePageFamily::followSongPosition()
{
    if (!mSequence->isTransportPlaying())
        return blankProgressRow();
    const bool recording = mSequence->isSequencerRecording();
    std::vector<std::uint8_t> strip;
    int digit = -1;
    const long long tick = mSequence->getSongTickPosition();
    // A valid song tick takes precedence in either mode. Without one, the segment's strip is shown
    // in segment mode or while recording; song mode otherwise leaves the strip empty and the row
    // is blanked.
    if (tick >= 0)
        strip = ovra::frontpanel::buildProgressStrip(mSequence->getSongStepLengths(), tick, 160);
    else if (!isSongMode() || recording)
    {
        if (mModels.sequencerState == nullptr)
            return;
        strip = segmentProgressStrip(recording, digit);
    }
    if (strip.empty())
        return blankProgressRow();
    auto& lcd = mLcd.display();
    // The strip moves one cell to the right when the count-in digit stands in column 0.
    lcd.setInputField(3, digit >= 0 ? 1 : 0, std::move(strip));
    if (digit >= 0)
        lcd.setCell(0, 3, static_cast<juce::juce_wchar>('0' + digit));
}

void HomePageFamily::drawSongTime()
{
    juce::String text;
    if (isSongMode())
    {
        const bool playing = mSequence->isTransportPlaying();
        // While stopped the times are asked for with tick -1 and only the total is shown; while
        // playing the elapsed time goes in front of it.
        const long long tick = playing ? mSequence->getSongTickPosition() : -1;
        double elapsed = 0.0;
        double total = 0.0;
        if (mSequence->getSongTimes(tick, elapsed, total))
        {
            text = ovra::frontpanel::formatMinutesSeconds(total);
            if (playing)
                text = ovra::frontpanel::formatMinutesSeconds(elapsed) + "/" + text;
        }
    }
    // Written in segment mode too, where the empty text clears the row.
    mLcd.display().setLine(2, text, 2);
}

//==============================================================================
void HomePageFamily::enterSegmentDigit(int digit)
{
    if (mModels.screenMode == nullptr)
        return;
    // The page model keeps the digits typed so far and returns a number only once the entry is
    // complete. No value means that the digit is ignored.
    const auto typed = mPages.home.type(digit, isSongMode());
    if (!typed.has_value())
        return;
    auto& lcd = mLcd.display();
    if (typed->cell.column <= 19)
        lcd.setCell(typed->cell.column, 0, typed->cell.character);
    if (typed->number.has_value())
        return commitSegmentNumber(*typed->number);
    lcd.setCursor(typed->cursorColumn, 0);
    lcd.setBlinking(true);
}

// The number the project really plays is written to the screen mode's field first, so that the
// setter starts from it and not from an outdated one.
void HomePageFamily::commitSegmentNumber(int number)
{
    if (mModels.screenMode != nullptr)
    {
        if (isSongMode())
        {
            if (mModels.songState != nullptr)
                mModels.screenMode->song = frontpanel::ScreenModeManager::clampNumber(activeSongNumber());
            mModels.screenMode->setSong(number);
        }
        else
        {
            if (mModels.sequencerState != nullptr)
                mModels.screenMode->segment = frontpanel::ScreenModeManager::clampNumber(activeSegmentNumber());
            mModels.screenMode->setSegment(number);
        }
    }
    draw();
}

void HomePageFamily::followHomePosition()
{
    // A half-typed number is dropped and the page redrawn, or its digits would stay on the row.
    if (mPages.home.isTyping())
    {
        mPages.home.drop();
        draw();
    }
    if (mModels.sequencerState != nullptr)
        mModels.screenMode->segment = frontpanel::ScreenModeManager::clampNumber(activeSegmentNumber());
    if (mModels.songState != nullptr)
        mModels.screenMode->song = frontpanel::ScreenModeManager::clampNumber(activeSongNumber());
}

void HomePageFamily::stepHomeNumber(int step)
{
    // Synchronised first, so the step counts from the active number: with segment 5 playing, a
    // step of -1 asks for segment 4.
    followHomePosition();
    if (isSongMode())
        mModels.screenMode->setSong(mModels.screenMode->song + step);
    else
        mModels.screenMode->setSegment(mModels.screenMode->segment + step);
}

void HomePageFamily::typeHomeDigit(int digit)
{
    // A digit held from an earlier press goes in before the new one, which keeps the typed order.
    // The new digit is entered now only if the model does not hold it in turn.
    if (const auto held = mPages.home.takeHeldDigit())
        enterSegmentDigit(*held);
    if (!mPages.home.holdsOnPress(digit))
        enterSegmentDigit(digit);
}

//==============================================================================
void HomePageFamily::beginTempoEntry()
{
    if (isExternalClockActive() && mModels.screenMode != nullptr)
    {
        const double tempo = mSequence->getTransportTempo();
        // A NaN tempo is skipped because jlimit would pass it through: its comparisons with the
        // limits are all false.
        if (!std::isnan(tempo))
            mModels.screenMode->setTempo(juce::jlimit(30.0, 400.0, tempo));
    }
    mPages.tempo.begin();
    // Switched on for the length of the entry; both ways out, endTempoEntry and commitTempoEntry,
    // must switch it off again.
    mPanel.setArrowAutoRepeat(true);
    // Taps from an earlier entry must not count towards the next tempo.
    mPages.tapMeter.reset();
    mLcd.display().setCursor(homeTempoDigitColumn, 0);
    mLcd.display().setBlinking(true);
}

// Leaves without taking over typed digits; the redraw puts the current tempo back in their place.
void HomePageFamily::endTempoEntry()
{
    mPages.tempo.end();
    mPanel.setArrowAutoRepeat(false);
    draw();
}

void HomePageFamily::stepTempo(int step)
{
    if (mModels.screenMode == nullptr)
        return;
    // A step past the range stops at its edge: 240 plus 1 stays 240 in SP-1200 mode and becomes
    // 241 otherwise.
    const double t = juce::jlimit(tempoLow(), tempoHigh(), mModels.screenMode->tempo + step);
    mModels.screenMode->setTempo(t);
    mSequence->setProjectTempo(t);
    mPages.tempo.restart();
    mLcd.display().setCursor(homeTempoDigitColumn, 0);
    mLcd.display().setBlinking(true);
}

void HomePageFamily::tapTempo()
{
    // Taps count only during tempo entry, and not while an external clock sets the tempo.
    if (!mPages.tempo.isActive() || isExternalClockActive())
        return;
    const auto bpm = mPages.tapMeter.tap(mPanel.nowMs());
    if (!bpm.has_value())
        return;
    const double tempo = juce::jlimit(tempoLow(), tempoHigh(), *bpm);
    if (mModels.screenMode != nullptr)
        mModels.screenMode->setTempo(tempo);
    mSequence->setProjectTempo(tempo);
    redrawTempoField();
}

void HomePageFamily::redrawTempoField()
{
    auto& lcd = mLcd.display();
    const auto tempo = tempoFieldText();
    for (int i = 0; i < juce::jmin(9, tempo.length()); ++i)
        lcd.setCell(homeTempoFieldColumn + i, 0, tempo[i]);
    // Typing starts over after a tap, so digits typed before it do not mix with the tapped tempo.
    mPages.tempo.restart();
    lcd.setCursor(homeTempoDigitColumn, 0);
    lcd.setBlinking(true);
}

// The typed tempo: the numpad digits overwrite the tempo on row 0, the last one (or Enter) sets
// the panel's tempo and the project tempo. The page model says which cells the digits take.
void HomePageFamily::writeTempoEntryCell(int column, juce::juce_wchar character)
{
    auto& lcd = mLcd.display();
    // An input field on row 0 that starts at or before this column is removed first, so that it
    // does not share the row with the typed character.
    if (lcd.inputFieldRow() == 0 && lcd.inputFieldStartColumn() <= column && !lcd.inputFieldPattern().empty())
        lcd.clearInputField();
    if (lcd.cellAt(column, 0) != character)
        lcd.setCell(column, 0, character);
}

void HomePageFamily::enterTempoDigit(int digit)
{
    if (isExternalClockActive())
        return;
    if (digit < 0 || digit > 9)
        return;
    const auto typed = mPages.tempo.type(digit);
    // One digit can fill two cells when the model puts a leading zero before it.
    for (const auto& cell : {typed.leadingZero, typed.digit})
        if (cell.has_value())
            writeTempoEntryCell(cell->column, cell->character);
    if (typed.complete)
        return commitTempoEntry();
    auto& lcd = mLcd.display();
    lcd.setCursor(typed.cursorColumn, 0);
    if (!lcd.isBlinking())
        lcd.setBlinking(true);
}

void HomePageFamily::commitTempoEntry()
{
    const bool external = isExternalClockActive();
    // Read before the entry is ended, while the typed digits still belong to it.
    const double typed = mPages.tempo.typedTempo();
    mPages.tempo.end();
    mPanel.setArrowAutoRepeat(false);
    // With an external clock the typed value is dropped and the redraw shows the screen mode's
    // tempo again. Otherwise it is limited first: 300 becomes 240 in SP-1200 mode and stays 300
    // outside it.
    if (!external)
    {
        const double tempo = juce::jlimit(tempoLow(), tempoHigh(), typed);
        if (mModels.screenMode != nullptr)
            mModels.screenMode->setTempo(juce::jlimit(30.0, 400.0, tempo));
        mSequence->setProjectTempo(tempo);
    }
    draw();
}
} // namespace ovra::ui
