/*
 * Draws a sample's waveform with its grid lines, regions, selection, cursors and loop marker, and
 * turns mouse and touch input into callbacks for its owner. Setting a sample builds the peaks and
 * resets the view and markers, and painting then maps sample positions to x through the current
 * view, layer over layer. Mouse and touch share two gesture flags, mPressed for the plain gesture
 * and mSecondaryActive for the secondary one. The flag set at the press decides which callbacks
 * the later drag and release reach. A second finger cancels either gesture and starts a pinch, and
 * a timer turns a long still touch into the secondary gesture.
 */
#include "ui/kit/WaveformDisplayComponent.h"

#include "padedit/ChopNames.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/WaveformPalette.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace wp = ovra::ui::waveformPalette;
} // namespace ovra::ui

namespace ovra::ui
{
namespace
{
// v rounded to the nearest integer, ties to even.
float roundedEven(double v)
{
    // nearbyint follows the current rounding mode, which is ties to even by default: 2.5 gives 2
    // and 3.5 gives 4.
    return static_cast<float>(std::nearbyint(v));
}

// Falls back to the framework's default font while the machine's assets are not loaded, so the
// marker letters and the duration still show. The region labels and the NO SAMPLE text are left
// out in that case instead.
juce::Font displayRegularFont(float height)
{
    return MachineAssets::isLoaded() ? MachineAssets::regularFont(height) : juce::Font(height);
}

juce::Font displayBoldFont(float height)
{
    return MachineAssets::isLoaded() ? MachineAssets::boldFont(height) : juce::Font(height, juce::Font::bold);
}

// A peak as it is drawn: an empty block (min above max) as silence, absurd values held so the
// path stays inside what the rasteriser can take.
WaveformPeakPyramid::Peak drawablePeak(WaveformPeakPyramid::Peak peak)
{
    // Written as a negated comparison so that a NaN on either side also counts as silence.
    if (!(peak.max >= peak.min))
        return {};
    return {std::clamp(peak.min, -64.0f, 64.0f), std::clamp(peak.max, -64.0f, 64.0f)};
}

// Uses whatever font the caller has set on g, so the font must be chosen before the call.
void drawMarkerBox(juce::Graphics& g, float x, juce::Colour colour, const juce::String& letter)
{
    g.setColour(colour);
    g.fillRect(x, 8.0f, 12.0f, 13.0f);
    g.setColour(wp::markerLetter);
    g.drawText(letter, juce::Rectangle<float>(x, 8.0f, 12.0f, 13.0f), juce::Justification::centred, false);
}
} // namespace

WaveformDisplayComponent::WaveformDisplayComponent()
{
    setComponentID("waveform-display");
    // An opaque component promises to cover its whole area, which paint keeps by filling the
    // background before anything else.
    setOpaque(true);
}

WaveformDisplayComponent::~WaveformDisplayComponent()
{
    // No timer callback may arrive once the members it reads are being destroyed.
    stopTimer();
}

// Shows the whole sample and drops everything that refers to positions in the old one; -1 stands
// for no position or no region. It reads the length from mPeaks, so it must run after the peaks
// were built or cleared.
void WaveformDisplayComponent::resetMarkers()
{
    mViewStart = 0;
    mViewEnd = mPeaks.getNumSamples();
    mSelectionStart = 0;
    mSelectionEnd = 0;
    mSelectionVisible = false;
    mPlayPosition = -1;
    mPlayVisible = false;
    mCursorPosition = -1;
    mCursorVisible = false;
    mLoopPosition = -1;
    mLoopVisible = false;
    mRegions.clear();
    mGridLines.clear();
    mSelectedRegion = -1;
}

void WaveformDisplayComponent::setSample(const juce::AudioBuffer<float>* buffer, int channelMode, double sampleRate)
{
    mChannelMode = channelMode;
    // A rate of zero, below zero or NaN becomes 44100, so the division in durationText has a
    // usable rate.
    mSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    if (buffer != nullptr)
        mPeaks.build(*buffer, channelMode);
    else
        mPeaks.clear();
    resetMarkers();
    repaint();
}

void WaveformDisplayComponent::clear()
{
    mPeaks.clear();
    resetMarkers();
    repaint();
}

bool WaveformDisplayComponent::hasSample() const noexcept
{
    return mPeaks.getNumLanes() > 0 && mPeaks.getNumSamples() > 0;
}

double WaveformDisplayComponent::xForSample(int64_t position) const
{
    return viewRangeX(mViewStart, mViewEnd, getWidth(), position);
}

// Used for both drawing and hit testing, so the handle is pressed exactly where it shows. It is
// centred on the loop line (a line at x 100 gives a left edge of 89) but pushed back inside the
// component near either side.
juce::Rectangle<int> WaveformDisplayComponent::loopHandleBounds() const
{
    const int width = getWidth();
    const bool usable = width > 0 && mViewEnd > mViewStart;
    const int left = usable ? static_cast<int>(roundedEven(xForSample(mLoopPosition))) - 11 : -11;
    // The inner max keeps the upper limit from falling below 0 in a component narrower than the
    // handle, as std::clamp needs its limits in order.
    const int hx = std::clamp(left, 0, std::max(width - loopHandleSize, 0));
    const int hy = getHeight() / 2 - 11;
    return {hx, hy, loopHandleSize, loopHandleSize};
}

//==============================================================================
void WaveformDisplayComponent::paint(juce::Graphics& g)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // The order of the calls is the stacking order: each layer covers those before it, with the
    // play cursor and the duration text near the top.
    g.fillAll(wp::background);
    paintLanes(g, width, height);
    if (!hasSample())
        return;
    paintGridLines(g, height);
    paintRegions(g, width, height);
    paintSelection(g, width, height);
    paintCursorAndLoop(g, width, height);
    paintDuration(g, width, height);
}

void WaveformDisplayComponent::paintLanes(juce::Graphics& g, float width, float height)
{
    const bool shown = hasSample();
    // At least one lane is laid out even without peaks, so the centre line and the NO SAMPLE text
    // have a place to go and the division below is never by zero.
    const int lanes = std::max(1, mPeaks.getNumLanes());
    const float laneHeight = height / static_cast<float>(lanes);
    const float half = 0.5f * laneHeight;
    // Leaves a tenth of the half lane free at full level: a lane 100 high has a half of 50, and a
    // peak of 1.0 reaches 45 from the centre.
    const float amplitude = 0.9f * half;
    const float labelHeight = std::clamp(0.18f * laneHeight, 10.0f, 16.0f);
    const int pixels = static_cast<int>(roundedEven(width));

    for (int i = 0; i < lanes; ++i)
    {
        const float top = static_cast<float>(i) * laneHeight;
        const float centre = top + half;
        const bool laneShown = shown && i < mPeaks.getNumLanes();
        // With no columns there are no peaks to ask for, and the front() below needs at least one.
        if (laneShown && pixels <= 0)
            continue;
        g.setColour(wp::laneCentre);
        g.fillRect(0.0f, centre - 0.5f, width, 1.0f);
        if (!laneShown)
        {
            if (MachineAssets::isLoaded())
            {
                g.setColour(wp::noSampleText);
                g.setFont(MachineAssets::regularFont(labelHeight));
                g.drawText("NO SAMPLE", juce::Rectangle<float>(0.0f, top, width, laneHeight),
                           juce::Justification::centred, false);
            }
            continue;
        }

        // One peak per pixel column over the visible range. mScratch and mLanePath are members, so
        // their storage can be reused from lane to lane and from paint to paint.
        mPeaks.getPeaks(i, mViewStart, mViewEnd, pixels, mScratch);
        mLanePath.clear();
        const auto first = drawablePeak(mScratch.front());
        mLanePath.startNewSubPath(0.0f, centre - first.max * amplitude);
        for (int k = 1; k < pixels; ++k)
            mLanePath.lineTo(static_cast<float>(k), centre - drawablePeak(mScratch[static_cast<size_t>(k)]).max * amplitude);
        // The way back along the minima, right to left, turns the two curves into one closed
        // outline that a single fill covers.
        for (int k = pixels - 1; k >= 0; --k)
            mLanePath.lineTo(static_cast<float>(k), centre - drawablePeak(mScratch[static_cast<size_t>(k)]).min * amplitude);
        mLanePath.closeSubPath();
        if (!mLanePath.isEmpty() && !g.isClipEmpty())
        {
            g.setColour(wp::waveformFill);
            g.fillPath(mLanePath);
        }
    }
}

void WaveformDisplayComponent::paintGridLines(juce::Graphics& g, float height)
{
    if (mViewEnd <= mViewStart)
        return;
    const int width = getWidth();
    // Counts the lines in view first, to choose between one fill per line and one fill per column.
    size_t shown = 0;
    for (const auto position : mGridLines)
        shown += position >= mViewStart && position < mViewEnd ? 1 : 0;
    if (shown <= static_cast<size_t>(std::max(width, 0)))
    {
        g.setColour(wp::gridLine);
        for (const auto position : mGridLines)
            if (position >= mViewStart && position < mViewEnd)
                g.fillRect(static_cast<float>(xForSample(position)) - 0.5f, 0.0f, 1.0f, height);
        return;
    }
    // More lines than columns (a long sample seen whole): each column is filled once with what
    // the lines over it would have laid down one after another, 1 - the product of (1 - alpha x
    // covered share), in place of one fill per line.
    const float alpha = wp::gridLine.getFloatAlpha();
    // Holds for each column the share of the background that still shows through; 1 means no line
    // has touched it.
    mGridCoverage.assign(static_cast<size_t>(width), 1.0f);
    const auto cover = [&](int column, float share)
    {
        // A line at the edge of the view can spill half a pixel outside, so columns beyond the
        // component are dropped here.
        if (column >= 0 && column < width && share > 0.0f)
            mGridCoverage[static_cast<size_t>(column)] *= 1.0f - alpha * share;
    };
    for (const auto position : mGridLines)
    {
        if (position < mViewStart || position >= mViewEnd)
            continue;
        // A line is one pixel wide and centred on its position, so it usually straddles two
        // columns. At x 10.25 it spans 9.75 to 10.75: column 9 gets a share of 0.25 and column 10
        // the other 0.75.
        const double left = xForSample(position) - 0.5;
        const double column = std::floor(left);
        const float first = static_cast<float>(column + 1.0 - left);
        cover(static_cast<int>(column), first);
        cover(static_cast<int>(column) + 1, 1.0f - first);
    }
    // What no longer shows through is the opacity to lay down: two full lines of alpha 0.5 leave
    // 0.25 and are filled once at 0.75.
    for (int column = 0; column < width; ++column)
        if (const float laid = 1.0f - mGridCoverage[static_cast<size_t>(column)]; laid > 0.0f)
        {
            g.setColour(wp::gridLine.withAlpha(laid));
            g.fillRect(static_cast<float>(column), 0.0f, 1.0f, height);
        }
}

void WaveformDisplayComponent::paintRegions(juce::Graphics& g, float width, float height)
{
    if (mViewEnd <= mViewStart)
        return;
    for (size_t k = 0; k < mRegions.size(); ++k)
    {
        const auto& region = mRegions[k];
        // Any overlap with the view is enough; a region that only touches a border of the view is
        // skipped.
        if (!(region.end > mViewStart && region.start < mViewEnd))
            continue;
        const float x1 = std::clamp(static_cast<float>(xForSample(region.start)), 0.0f, width);
        const float x2 = std::clamp(static_cast<float>(xForSample(region.end)), 0.0f, width);
        // The mask wraps the index into 0 to 7, so index 9 takes colour 1.
        const auto colour = wp::regionColours[static_cast<size_t>(region.colourIndex & 7)];
        const bool selected = static_cast<int>(k) == mSelectedRegion;
        if (x2 > x1)
        {
            g.setColour(colour.withAlpha(static_cast<juce::uint8>(selected ? 0x57 : 0x2e)));
            g.fillRect(x1, 0.0f, x2 - x1, height);
        }
        const auto edge = selected ? wp::brightenedBy(colour, 0.4f) : colour;
        g.setColour(edge);
        // The edges are tested by position, not by the clamped x: a region running out of the view
        // is filled up to the border but gets no edge line there, which would suggest that it ends
        // at that point.
        if (region.start >= mViewStart && region.start < mViewEnd)
            g.fillRect(x1 - 0.75f, 0.0f, 1.5f, height);
        if (region.end >= mViewStart && region.end < mViewEnd)
            g.fillRect(x2 - 0.75f, 0.0f, 1.5f, height);
        if (selected && x2 > x1)
            g.drawRect(x1, 0.0f, x2 - x1, height, 1.5f);
        // The label starts 5 pixels in and is 7 narrower than the region, so this limit leaves it
        // more than 11 pixels. Longer text is cut with an ellipsis.
        if (x2 - x1 > 18.0f && MachineAssets::isLoaded())
        {
            // A region without a label of its own is named from its index in the list, so that
            // name changes when regions before it are added or removed.
            const auto text = region.label.isNotEmpty() ? region.label : chopNameAt(static_cast<int>(k));
            g.setColour(wp::brightenedBy(colour, 0.6f));
            g.setFont(MachineAssets::regularFont(13.5f));
            const juce::Rectangle<int> area(static_cast<int>(roundedEven(x1 + 5.0f)), 23,
                                            static_cast<int>(roundedEven(x2 - x1 - 7.0f)), 14);
            g.drawText(text, area, juce::Justification::centredLeft, true);
        }
    }
}

void WaveformDisplayComponent::paintSelection(juce::Graphics& g, float width, float height)
{
    if (!mSelectionVisible || mViewEnd <= mViewStart)
        return;
    const auto xs = static_cast<float>(xForSample(mSelectionStart));
    const auto xe = static_cast<float>(xForSample(mSelectionEnd));
    const float left = std::clamp(xs, 0.0f, width);
    const float right = std::clamp(xe, 0.0f, width);
    // The selection's end is its last sample, not one past it: in 1000 samples, 0 to 999 is the
    // whole. A whole selection gets its markers but no tint, and paintDuration leaves out its
    // text.
    const bool whole = !(mSelectionStart > 0 || mSelectionEnd < mPeaks.getNumSamples() - 1);
    if (!whole && left < right)
    {
        g.setColour(wp::selection);
        g.fillRect(left, 0.0f, right - left, height);
    }
    g.setFont(displayBoldFont(11.0f));
    // Tests the true position and draws at the unclamped x, so a marker scrolled out of view
    // vanishes instead of sticking to the border.
    const auto marker = [&](int64_t position, float x, juce::Colour colour, const char* letter, float boxX)
    {
        if (position < mViewStart || position >= mViewEnd)
            return;
        g.setColour(colour);
        g.fillRect(x - 1.0f, 0.0f, 2.0f, height);
        drawMarkerBox(g, boxX, colour, letter);
    };
    // The S box extends to the right of its line and the E box to the left of its own, so both lie
    // on the selection's side.
    marker(mSelectionStart, xs, wp::selectionStart, "S", xs);
    marker(mSelectionEnd, xe, wp::selectionEnd, "E", xe - 12.0f);
}

void WaveformDisplayComponent::paintCursorAndLoop(juce::Graphics& g, float width, float height)
{
    // Unlike the markers, both cursors are also shown at the very end of the view, so a position
    // just past the last sample stays visible.
    if (mCursorVisible && mCursorPosition >= mViewStart && mCursorPosition <= mViewEnd)
    {
        const float x = std::clamp(static_cast<float>(xForSample(mCursorPosition)), 0.0f, width);
        g.setColour(wp::editCursor);
        g.fillRect(x - 0.75f, 0.0f, 1.5f, height);
        juce::Path triangle;
        triangle.addTriangle(x - 4.0f, 0.0f, x + 4.0f, 0.0f, x, 5.0f);
        g.fillPath(triangle);
    }

    if (mLoopVisible && mLoopPosition >= mViewStart && mLoopPosition < mViewEnd)
    {
        const auto x = static_cast<float>(xForSample(mLoopPosition));
        g.setColour(wp::loopPoint);
        g.fillRect(x - 1.0f, 0.0f, 2.0f, height);
        g.setFont(displayBoldFont(11.0f));
        drawMarkerBox(g, x, wp::loopPoint, "L");

        // Drawn after the line and the letter box, so the handle lies over the line. The cross
        // runs from 7.04 to 14.96 on both axes, symmetric about 11, the offset loopHandleBounds
        // centres with.
        const auto box = loopHandleBounds().toFloat();
        g.setColour(wp::loopHandleFill);
        g.fillRoundedRectangle(box, 4.0f);
        g.setColour(wp::loopHandleBorder);
        g.drawRoundedRectangle(box, 4.0f, 1.0f);
        g.setColour(wp::loopHandleCross);
        g.drawLine(box.getX() + 7.04f, box.getY() + 7.04f, box.getX() + 14.96f, box.getY() + 14.96f, 2.0f);
        g.drawLine(box.getX() + 7.04f, box.getY() + 14.96f, box.getX() + 14.96f, box.getY() + 7.04f, 2.0f);
    }

    if (mPlayVisible && mPlayPosition >= mViewStart && mPlayPosition <= mViewEnd)
    {
        const auto x = static_cast<float>(xForSample(mPlayPosition));
        g.setColour(wp::playCursor);
        // The same as holding x within 0 to width and centring a two pixel bar on it: x 100 fills
        // 99 to 101.
        g.fillRect(x < 0.0f ? -1.0f : std::min(width, x) - 1.0f, 0.0f, 2.0f, height);
    }
}

void WaveformDisplayComponent::paintDuration(juce::Graphics& g, float width, float height)
{
    if (!mSelectionVisible || mViewEnd <= mViewStart || !(mSampleRate > 0.0))
        return;
    const bool whole = !(mSelectionStart > 0 || mSelectionEnd < mPeaks.getNumSamples() - 1);
    const float left = std::clamp(static_cast<float>(xForSample(mSelectionStart)), 0.0f, width);
    const float right = std::clamp(static_cast<float>(xForSample(mSelectionEnd)), 0.0f, width);
    if (whole || !(left < right))
        return;
    // Both ends count, hence the + 1: samples 100 to 199 last 100 samples.
    const auto text = "Duration: " + durationText(mSelectionEnd - mSelectionStart + 1, mSampleRate);
    g.setColour(wp::durationText);
    const auto font = displayRegularFont(13.5f);
    g.setFont(font);
    // Beside the selection's start, moved back from the right edge as far as the whole text needs.
    const float textWidth = std::ceil(font.getStringWidthFloat(text)) + 2.0f;
    // In a width of 400 with text 110 wide, a selection starting at 20 puts the text at 28, while
    // one starting at 350 gets 282 instead of 358. A component too narrow for the text starts it
    // at 0.
    const float x = std::max(0.0f, std::min(left + 8.0f, width - 8.0f - textWidth));
    const juce::Rectangle<int> area(static_cast<int>(roundedEven(x)), static_cast<int>(roundedEven(height - 27.0f)),
                                    static_cast<int>(roundedEven(std::max(width - x, textWidth))), 18);
    g.drawText(text, area, juce::Justification::bottomLeft, false);
}

// Chooses the unit by the rounded value. The limit of 9.95 keeps one decimal from ever reading
// "10.0 ms": 441 samples at 44100 give "10 ms". Likewise 999.6 ms would round to 1000 and so reads
// "1.0s". A negative count or an unusable rate gives an empty text.
juce::String WaveformDisplayComponent::durationText(int64_t samples, double rate)
{
    if (!(rate > 0.0) || samples < 0)
        return {};
    const double seconds = static_cast<double>(samples) / rate;
    const double ms = seconds * 1000.0;
    if (ms < 9.95)
        return juce::String(ms, 1) + " ms";
    if (std::round(ms) < 1000.0)
        return juce::String(juce::roundToInt(ms)) + " ms";
    return juce::String(seconds, 1) + "s";
}

//==============================================================================
bool WaveformDisplayComponent::pressHitsLoopHandle(juce::Point<int> at) const
{
    // Includes the check that the callback is set, so callers may invoke it directly after a hit.
    // Without a callback the handle takes no presses and they count as ordinary ones.
    if (!onLoopHandleClicked || !mLoopVisible || !hasSample() || mLoopPosition < mViewStart ||
        mLoopPosition >= mViewEnd)
        return false;
    return loopHandleBounds().contains(at);
}

void WaveformDisplayComponent::mouseDown(const juce::MouseEvent& event)
{
    // Touches go their own way because several fingers can be down at once; the source's index
    // tells them apart.
    if (event.source.isTouch())
    {
        handleTouch(TouchPhase::down, event.source.getIndex(), event.position);
        return;
    }
    if (!event.mods.isLeftButtonDown())
        return;
    if (pressHitsLoopHandle(event.getPosition()))
    {
        // Neither gesture flag is set for this click, so the drag and release that follow it
        // report nothing.
        onLoopHandleClicked();
        return;
    }
    const double x = event.position.x;
    // Alt matters only at the press. Letting go of it during the drag does not change the gesture,
    // since the flag decides from here on.
    if (event.mods.isAltDown() && mSecondaryEnabled)
    {
        mSecondaryActive = true;
        if (onSecondaryPress)
            onSecondaryPress(x);
        return;
    }
    mPressed = true;
    if (onPress)
        onPress(x);
}

void WaveformDisplayComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (event.source.isTouch())
    {
        handleTouch(TouchPhase::move, event.source.getIndex(), event.position);
        return;
    }
    const double x = event.position.x;
    if (mSecondaryActive)
    {
        if (onSecondaryDrag)
            onSecondaryDrag(x);
    }
    else if (mPressed && onDrag)
        onDrag(x);
}

void WaveformDisplayComponent::mouseUp(const juce::MouseEvent& event)
{
    if (event.source.isTouch())
    {
        handleTouch(TouchPhase::up, event.source.getIndex(), event.position);
        return;
    }
    const double x = event.position.x;
    if (mSecondaryActive)
    {
        // Cleared before the callback, so code that runs from it already finds the gesture ended.
        mSecondaryActive = false;
        if (onSecondaryRelease)
            onSecondaryRelease(x);
    }
    else if (mPressed)
    {
        mPressed = false;
        if (onRelease)
            onRelease(x);
    }
}

void WaveformDisplayComponent::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (onWheel)
        onWheel(event, wheel);
}

void WaveformDisplayComponent::mouseMagnify(const juce::MouseEvent& event, float scaleFactor)
{
    if (onZoom)
        onZoom(event.position.x, scaleFactor);
}

//==============================================================================
void WaveformDisplayComponent::handleTouch(TouchPhase phase, int finger, juce::Point<float> at)
{
    switch (phase)
    {
    case TouchPhase::down:
    {
        // The handle answers only the sole finger; with another one down, a touch on it must count
        // towards the pinch. An entry left over for the same finger does not stand in the way.
        const bool alone = mTouches.empty() || (mTouches.size() == 1 && mTouches.front().source == finger);
        if (alone && pressHitsLoopHandle(at.toInt()))
        {
            // The finger is not tracked for this tap. If it moves, touchDrag adds it to the list,
            // but with mPressed unset no drag is reported, and touchUp removes it again.
            onLoopHandleClicked();
            return;
        }
        touchDown(finger, at);
        return;
    }
    case TouchPhase::move:
        touchDrag(finger, at);
        return;
    case TouchPhase::up:
        touchUp(finger, at);
        return;
    }
}

// Keeps one entry per finger: a known finger is moved in place, so the count of entries is the
// count of fingers that the gesture logic relies on.
void WaveformDisplayComponent::trackTouch(int finger, juce::Point<float> at)
{
    for (auto& touch : mTouches)
        if (touch.source == finger)
        {
            touch.x = at.x;
            touch.y = at.y;
            return;
        }
    mTouches.push_back({finger, at.x, at.y});
}

float WaveformDisplayComponent::touchDistance() const
{
    // Zero stands for no pinch, which touchDrag recognises by its lower limit. Fingers at (100,
    // 50) and (130, 90) are 50 apart.
    if (mTouches.size() != 2)
        return 0.0f;
    return juce::Point<float>(mTouches[0].x, mTouches[0].y).getDistanceFrom({mTouches[1].x, mTouches[1].y});
}

void WaveformDisplayComponent::touchDown(int finger, juce::Point<float> at)
{
    trackTouch(finger, at);
    if (mTouches.size() == 1)
    {
        mPinchDistance = 0.0f;
        mPressed = true;
        mTouchStart = at;
        if (onPress)
            onPress(at.x);
        // The long press is timed only when it can lead to something; timerCallback then swaps the
        // plain press for the secondary one.
        if (mSecondaryEnabled)
            startTimer(longPressMs);
        return;
    }
    // A second finger sets the distance the pinch starts from; with a third, the pinch rests at
    // zero.
    mPinchDistance = mTouches.size() == 2 ? touchDistance() : 0.0f;
    stopTimer();
    // The owner has already been told of a press, so it is told of the cancellation too; it gets
    // no release for that gesture.
    if (mPressed)
    {
        mPressed = false;
        if (onPressCancelled)
            onPressCancelled();
    }
    if (mSecondaryActive)
    {
        mSecondaryActive = false;
        if (onSecondaryCancelled)
            onSecondaryCancelled();
    }
}

void WaveformDisplayComponent::touchDrag(int finger, juce::Point<float> at)
{
    trackTouch(finger, at);
    if (mTouches.size() == 1)
    {
        if (mSecondaryActive)
        {
            if (onSecondaryDrag)
                onSecondaryDrag(at.x);
        }
        else if (mPressed)
        {
            // Small jitter of a resting finger keeps the long press alive. Once the finger has
            // gone beyond the slop the timer stays off, even if it comes back to where it started.
            if (at.getDistanceFrom(mTouchStart) > longPressSlopPx)
                stopTimer();
            if (onDrag)
                onDrag(at.x);
        }
        return;
    }
    if (mTouches.size() == 2 && onZoom)
    {
        stopTimer();
        const float distance = touchDistance();
        // The factor is relative to the previous move, not to the start of the pinch: going from
        // 100 to 110 and then to 121 apart reports 1.1 twice. Fingers that almost meet are
        // skipped, which avoids dividing by zero or a huge jump.
        if (mPinchDistance > 1.0f && distance > 1.0f)
            onZoom((mTouches[0].x + mTouches[1].x) * 0.5f, distance / mPinchDistance);
        mPinchDistance = distance;
    }
}

void WaveformDisplayComponent::touchUp(int finger, juce::Point<float> at)
{
    // Read before the finger is taken off the list, as the count afterwards no longer tells
    // whether it was the only one.
    const bool only = mTouches.size() <= 1;
    const bool secondary = only && mSecondaryActive;
    const bool pressed = only && mPressed;
    stopTimer();
    mTouches.erase(std::remove_if(mTouches.begin(), mTouches.end(),
                                  [finger](const TouchPoint& touch) { return touch.source == finger; }),
                   mTouches.end());
    // Going from three fingers to two starts a new pinch at their present distance, so the zoom
    // does not jump. Any other count gives zero.
    mPinchDistance = touchDistance();
    if (secondary)
    {
        mSecondaryActive = false;
        if (onSecondaryRelease)
            onSecondaryRelease(at.x);
    }
    else if (pressed)
    {
        mPressed = false;
        if (onRelease)
            onRelease(at.x);
    }
    // With no finger left neither gesture can still be running, so the next touch starts from a
    // clean state.
    if (mTouches.empty())
    {
        mPressed = false;
        mSecondaryActive = false;
    }
}

void WaveformDisplayComponent::timerCallback()
{
    // The framework's timer repeats until stopped; this makes it fire once per press.
    stopTimer();
    if (mTouches.size() != 1 || !mPressed || mSecondaryActive)
        return;
    // The plain press is withdrawn before the secondary one begins, so the owner never has both
    // open. The secondary press is reported where the finger first went down, not where it has
    // drifted to within the slop.
    mPressed = false;
    if (onPressCancelled)
        onPressCancelled();
    mSecondaryActive = true;
    if (onSecondaryPress)
        onSecondaryPress(mTouchStart.x);
}
} // namespace ovra::ui
