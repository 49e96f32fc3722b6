/*
 * Draws a miniature of the whole sample and turns presses and drags on it into requests for a
 * view. Pixels and samples convert by plain proportion over the component's width: windowBounds
 * goes from samples to pixels, sampleUnder goes back. mouseDown fixes mDragOffset, which request
 * subtracts on the drags that follow, so a drag relies on the press before it. request only calls
 * onViewChange; mViewStart and mViewEnd change through setSample and setViewRange.
 */
#include "ui/waveform/WaveformOverviewComponent.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::waveform
{
namespace
{
const juce::Colour overviewGround{0xff282828};
const juce::Colour overviewCentreLine{0x1fcccccc};
const juce::Colour overviewPeaks{0x8c459a90};
const juce::Colour overviewWindowFill{0x382796dd};
const juce::Colour overviewWindowOutline{0xff2796dd};
} // namespace

WaveformOverviewComponent::WaveformOverviewComponent()
{
    setComponentID("waveform-overview");
    // This holds because paint fills the whole area with a solid ground before it can return.
    setOpaque(true);
}

WaveformOverviewComponent::~WaveformOverviewComponent()
{
    onViewChange = nullptr;
}

bool WaveformOverviewComponent::hasPeaks() const noexcept
{
    // Both mouse handlers ask this first, so request never runs without a sample to divide the
    // width over.
    return mPeaks != nullptr && mPeaks->getNumLanes() > 0 && mPeaks->getNumSamples() > 0 && mTotalSamples > 0;
}

void WaveformOverviewComponent::setSample(const WaveformPeakPyramid* peaks)
{
    mPeaks = peaks;
    mTotalSamples = peaks != nullptr ? std::max<int64_t>(peaks->getNumSamples(), 0) : 0;
    mViewStart = 0;
    mViewEnd = mTotalSamples;
    repaint();
}

void WaveformOverviewComponent::setViewRange(int64_t start, int64_t end)
{
    // An unchanged range costs no repaint, so the owner may send its view as often as it likes.
    if (start == mViewStart && end == mViewEnd)
        return;
    mViewStart = start;
    mViewEnd = end;
    repaint();
}

juce::Rectangle<float> WaveformOverviewComponent::windowBounds() const
{
    const int width = getWidth();
    if (mTotalSamples <= 0)
        return {};
    const double x0 = width > 0 ? static_cast<double>(width) * static_cast<double>(mViewStart) /
                                      static_cast<double>(mTotalSamples)
                                : 0.0;
    const double x1 = width > 0 ? static_cast<double>(width) * static_cast<double>(mViewEnd) /
                                      static_cast<double>(mTotalSamples)
                                : 0.0;
    // A view of 1000 samples out of 1000000 on a 500 pixel strip would be 0.5 pixels wide; it is
    // drawn 3 wide so that it can be seen and grabbed.
    return {static_cast<float>(x0), 0.0f, static_cast<float>(std::max(3.0, x1 - x0)),
            static_cast<float>(getHeight())};
}

int64_t WaveformOverviewComponent::sampleUnder(int x) const
{
    const int width = getWidth();
    if (width <= 0)
        return 0;
    const double at =
        static_cast<double>(x) / static_cast<double>(width) * static_cast<double>(mTotalSamples);
    // A drag can leave the component, so x may be negative or beyond the width; the result stays
    // within 0 and mTotalSamples.
    return std::clamp<int64_t>(static_cast<int64_t>(std::round(at)), 0, mTotalSamples);
}

void WaveformOverviewComponent::request(int x)
{
    const int64_t length = mViewEnd - mViewStart;
    // With 1000 samples and a view 200 long, a click at sample 800 with offset 100 asks for 700 to
    // 900. At sample 1000 the start is held at 800, so the length survives at the edges.
    const int64_t start =
        std::clamp<int64_t>(sampleUnder(x) - mDragOffset, 0, std::max<int64_t>(0, mTotalSamples - length));
    if (onViewChange)
        onViewChange(start, start + length);
}

void WaveformOverviewComponent::mouseDown(const juce::MouseEvent& event)
{
    if (!hasPeaks())
        return;
    const int64_t length = mViewEnd - mViewStart;
    const int x = event.getPosition().x;
    const auto window = windowBounds();
    if (static_cast<float>(x) >= window.getX() && static_cast<float>(x) < window.getRight() &&
        getHeight() > 0)
    {
        // The drawn window can be wider than the view (3 pixels at least), so a press on it may
        // map past the view's end; the clamp keeps the offset within the view.
        mDragOffset = std::clamp<int64_t>(sampleUnder(x) - mViewStart, 0, length);
        return;
    }
    mDragOffset = length / 2;
    request(x);
}

void WaveformOverviewComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (hasPeaks())
        request(event.getPosition().x);
}

void WaveformOverviewComponent::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const float h = static_cast<float>(getHeight());
    g.fillAll(overviewGround);
    g.setColour(overviewCentreLine);
    g.fillRect(0.0f, h / 2.0f - 0.5f, static_cast<float>(w), 1.0f);
    if (mPeaks == nullptr || mPeaks->getNumLanes() <= 0 || mPeaks->getNumSamples() <= 0)
        return;
    if (w > 0)
    {
        // One peak per pixel column, from lane 0 alone, into a vector kept between paints.
        mPeaks->getPeaks(0, 0, mTotalSamples, w, mPeakScratch);
        g.setColour(overviewPeaks);
        const float scale = h / 2.0f * 0.85f;
        for (int i = 0; i < w && i < static_cast<int>(mPeakScratch.size()); ++i)
        {
            const auto& peak = mPeakScratch[static_cast<size_t>(i)];
            // At least one pixel high, so silence still draws a line. A peak of 1 reaches 85
            // percent of the half height.
            g.fillRect(static_cast<float>(i), h / 2.0f - peak.max * scale, 1.0f,
                       std::max(1.0f, (peak.max - peak.min) * scale));
        }
    }
    if (mTotalSamples <= 0)
        return;
    const auto window = windowBounds();
    if (window.getWidth() > 0.0f && window.getHeight() > 0.0f)
    {
        g.setColour(overviewWindowFill);
        g.fillRect(window);
        g.setColour(overviewWindowOutline);
        g.drawRect(window, 1.0f);
    }
}
} // namespace ovra::ui::waveform
