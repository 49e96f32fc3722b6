// The home page: segment or song number and tempo on row 0, the song clock on row 2 and the
// progress strip on row 3; two digits choose a segment or song, the Tempo key opens the tempo
// entry (its arrows step the tempo, taps set it) and the screen-mode notices reach the project.
#include "ui/frontpanel/MasterControlComponent.h"

#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "model/TimeSignature.h"

#include "frontpanel/LcdTexts.h"
#include "frontpanel/ProgressStrip.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
constexpr int tempoFieldColumn = 11;
constexpr int tempoDigitColumn = 14;
} // namespace

bool MasterControlComponent::isSongMode() const
{
    return mModels.screenMode != nullptr && mModels.screenMode->mode == frontpanel::ScreenModeManager::songMode;
}

int MasterControlComponent::activeSegmentNumber() const
{
    return mModels.sequencerState != nullptr ? mModels.sequencerState->getActiveSegment() : 1;
}

int MasterControlComponent::activeSongNumber() const
{
    return mModels.songState != nullptr ? mModels.songState->getActiveSong() : 1;
}

double MasterControlComponent::tempoLow() const
{
    return services.sequence.getSp1200Mode && services.sequence.getSp1200Mode() != 0 ? 40.0 : 30.0;
}

double MasterControlComponent::tempoHigh() const
{
    return services.sequence.getSp1200Mode && services.sequence.getSp1200Mode() != 0 ? 240.0 : 400.0;
}

double MasterControlComponent::nowMs() const
{
    return tapClockMs ? tapClockMs() : juce::Time::getMillisecondCounterHiRes();
}

juce::String MasterControlComponent::tempoFieldText() const
{
    return " = " + (mModels.screenMode != nullptr ? mModels.screenMode->formatTempo() : juce::String("90.00"));
}

void MasterControlComponent::refreshHomePage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    int number = 0;
    if (mModels.sequencerState != nullptr && !isSongMode())
        number = activeSegmentNumber();
    else if (mModels.screenMode != nullptr)
        number = isSongMode() ? mModels.screenMode->song : mModels.screenMode->segment;
    mLcd->setLine(0, juce::String(isSongMode() ? "Song " : "Seg ") + ovra::frontpanel::twoDigits(number), 0);
    mLcd->setCell(10, 0, LCDDisplayComponent::noteGlyph);
    const auto tempo = tempoFieldText();
    for (int i = 0; i < juce::jmin(9, tempo.length()); ++i)
        mLcd->setCell(tempoFieldColumn + i, 0, tempo[i]);
    followSongPosition();
    drawSongTime();
}

bool MasterControlComponent::canFollowSong() const
{
    if (mMixKnobDragging || (mModels.songEditor != nullptr && mModels.songEditor->active) || !mPages.openPages.isEmpty() ||
        mPages.confirm.isOpen() || mModels.menuNav == nullptr || faderMode() != FaderMode::neutralMode || isMenuOpen())
        return false;
    return !isTransientShowing();
}

void MasterControlComponent::followSongPosition()
{
    const auto blankRow = [this]
    {
        mLcd->clearInputField();
        mLcd->setLine(3, {}, 0);
    };
    if (!services.sequence.isTransportPlaying || !services.sequence.getTransportPosition || !services.sequence.getSongTickPosition || !services.sequence.getSongStepLengths ||
        !services.sequence.isTransportPlaying())
        return blankRow();
    const bool recording = services.sequence.isSequencerRecording && services.sequence.isSequencerRecording();
    std::vector<std::uint8_t> strip;
    int digit = -1;
    const long long tick = services.sequence.getSongTickPosition();
    if (tick >= 0)
        strip = ovra::frontpanel::buildProgressStrip(services.sequence.getSongStepLengths(), tick, 160);
    else if (!isSongMode() || recording)
    {
        if (mModels.sequencerState == nullptr)
            return;
        int ppq = mModels.sequencerState->getPpqResolution();
        if (ppq < 2)
            ppq = 1;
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
            int denominator = slash >= 0 ? signature.substring(slash + 1).getIntValue() : 4;
            if (denominator < 1)
                denominator = 4;
            beatTicks = 4LL * ppq / denominator;
        }
        if (bars <= 0 || barTicks <= 0 || beatTicks <= 0)
            return blankRow();
        const std::vector<long long> lengths(static_cast<size_t>(bars), barTicks);
        const double pos = services.sequence.getTransportPosition();
        if (!std::isfinite(pos))
            return blankRow();
        if (pos < 0.0)
        {
            if (recording)
            {
                const double q = -pos * ppq;
                double d = std::ceil(q / static_cast<double>(beatTicks));
                if (d >= 10.0)
                    d = std::ceil(q / static_cast<double>(barTicks));
                digit = static_cast<int>(juce::jlimit(0.0, 9.0, d));
                strip = ovra::frontpanel::buildProgressStrip(lengths, -1, 152);
            }
            else
                strip = ovra::frontpanel::buildProgressStrip(lengths, -1, 160);
        }
        else
        {
            const double ticks = juce::jmin(pos * ppq, 9.0e18);
            const auto t = static_cast<long long>(std::round(ticks));
            const long long total = bars * barTicks;
            strip = ovra::frontpanel::buildProgressStrip(lengths, ((t % total) + total) % total, 160);
        }
    }
    else
        return blankRow();
    if (strip.empty())
        return blankRow();
    mLcd->setInputField(3, digit >= 0 ? 1 : 0, std::move(strip));
    if (digit >= 0)
        mLcd->setCell(0, 3, static_cast<juce::juce_wchar>('0' + digit));
}

void MasterControlComponent::drawSongTime()
{
    juce::String text;
    if (isSongMode() && services.sequence.getSongTimes)
    {
        const bool playing = services.sequence.isTransportPlaying && services.sequence.isTransportPlaying();
        const long long tick = playing && services.sequence.getSongTickPosition ? services.sequence.getSongTickPosition() : -1;
        double elapsed = 0.0;
        double total = 0.0;
        if (services.sequence.getSongTimes(tick, elapsed, total))
        {
            text = ovra::frontpanel::formatMinutesSeconds(total);
            if (playing)
                text = ovra::frontpanel::formatMinutesSeconds(elapsed) + "/" + text;
        }
    }
    mLcd->setLine(2, text, 2);
}

//==============================================================================
void MasterControlComponent::enterSegmentDigit(int digit)
{
    if (mModels.screenMode == nullptr)
        return;
    const auto typed = mPages.home.type(digit, isSongMode());
    if (!typed.has_value())
        return;
    if (typed->cell.column <= 19)
        mLcd->setCell(typed->cell.column, 0, typed->cell.character);
    if (typed->number.has_value())
        return commitSegmentNumber(*typed->number);
    mLcd->setCursor(typed->cursorColumn, 0);
    mLcd->setBlinking(true);
}

void MasterControlComponent::commitSegmentNumber(int number)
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
    refreshHomePage();
}

void MasterControlComponent::segmentChanged(int segment)
{
    if (mModels.sequencerState != nullptr)
    {
        const int value = juce::jlimit(0, 99, segment);
        if (value != mModels.sequencerState->getActiveSegment())
        {
            auto sequencer = mModels.sequencerState->getSequencerTree();
            sequencer.setProperty(ovra::ids::activeSegment, value, nullptr);
            if (services.sequence.onActiveSequenceChanged)
                services.sequence.onActiveSequenceChanged();
        }
    }
    refreshLcd();
}

void MasterControlComponent::songChanged(int song)
{
    if (mModels.songState != nullptr)
    {
        const int value = juce::jlimit(0, 99, song);
        if (value != mModels.songState->getActiveSong())
        {
            auto songs = mModels.songState->getSongsTree();
            songs.setProperty(ovra::ids::activeSong, value, nullptr);
            if (services.sequence.onActiveSequenceChanged)
                services.sequence.onActiveSequenceChanged();
        }
    }
    refreshLcd();
}

void MasterControlComponent::tempoChanged(double)
{
    refreshLcd();
}

void MasterControlComponent::screenModeChanged(int)
{
    leaveSongEditor();
    closePage(Page::mixSelect);
    closeDocumentPages();
    setFaderModeToNeutral();
    closeOpenMenu();
    refreshLcd();
}

bool MasterControlComponent::toggleSongEditor()
{
    if (!isSongMode() || mModels.songEditor == nullptr)
        return false;
    if (mModels.songEditor->active)
        mModels.songEditor->setEditing(false);
    else
    {
        if (mPages.home.isTyping())
        {
            dropHomeNumberEntry();
            refreshHomePage();
        }
        mModels.songEditor->setEditing(true);
    }
    refreshLcd();
    return true;
}

//==============================================================================
void MasterControlComponent::beginTempoEntry()
{
    if (services.sequence.isExternalClockActive && services.sequence.isExternalClockActive() && mModels.screenMode != nullptr && services.sequence.getTransportTempo)
    {
        const double tempo = services.sequence.getTransportTempo();
        if (!std::isnan(tempo))
            mModels.screenMode->setTempo(juce::jlimit(30.0, 400.0, tempo));
    }
    mPages.tempo.begin();
    setArrowAutoRepeat(true);
    mPages.tapMeter.reset();
    mLcd->setCursor(tempoDigitColumn, 0);
    mLcd->setBlinking(true);
}

void MasterControlComponent::endTempoEntry()
{
    mPages.tempo.end();
    setArrowAutoRepeat(false);
    refreshHomePage();
}

void MasterControlComponent::tapTempo()
{
    if (!mPages.tempo.isActive() || (services.sequence.isExternalClockActive && services.sequence.isExternalClockActive()))
        return;
    const auto bpm = mPages.tapMeter.tap(nowMs());
    if (!bpm.has_value())
        return;
    const double tempo = juce::jlimit(tempoLow(), tempoHigh(), *bpm);
    if (mModels.screenMode != nullptr)
        mModels.screenMode->setTempo(tempo);
    if (services.sequence.setProjectTempo)
        services.sequence.setProjectTempo(tempo);
    redrawTempoField();
}

void MasterControlComponent::redrawTempoField()
{
    const auto tempo = tempoFieldText();
    for (int i = 0; i < juce::jmin(9, tempo.length()); ++i)
        mLcd->setCell(tempoFieldColumn + i, 0, tempo[i]);
    mPages.tempo.restart();
    mLcd->setCursor(tempoDigitColumn, 0);
    mLcd->setBlinking(true);
}
} // namespace ovra::ui
