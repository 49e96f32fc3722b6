#include "ui/waveform/WaveformOverviewComponent.h"

#include <algorithm>

namespace ovra
{
namespace
{
const juce::Colour overviewGround{0xff282828};
const juce::Colour overviewWindowFill{0x382796dd};
const juce::Colour overviewWindowOutline{0xff2796dd};
} // namespace

WaveformOverviewComponent::WaveformOverviewComponent()
{
    setComponentID("waveform-overview");
    setOpaque(true);
}

void WaveformOverviewComponent::setSample(const juce::AudioBuffer<float>* buffer, int)
{
    mTotalSamples = buffer != nullptr && buffer->getNumChannels() > 0 ? buffer->getNumSamples() : 0;
    mViewStart = 0;
    mViewEnd = mTotalSamples;
    repaint();
}

void WaveformOverviewComponent::setViewRange(int64_t start, int64_t end)
{
    mViewStart = start;
    mViewEnd = end;
    repaint();
}

void WaveformOverviewComponent::paint(juce::Graphics& g)
{
    g.fillAll(overviewGround);
    const int width = getWidth();
    if (mTotalSamples <= 0 || width <= 0)
        return;
    const double x0 = static_cast<double>(width) * static_cast<double>(mViewStart) / static_cast<double>(mTotalSamples);
    const double x1 = static_cast<double>(width) * static_cast<double>(mViewEnd) / static_cast<double>(mTotalSamples);
    const juce::Rectangle<float> window(static_cast<float>(x0), 0.0f, static_cast<float>(std::max(3.0, x1 - x0)),
                                        static_cast<float>(getHeight()));
    g.setColour(overviewWindowFill);
    g.fillRect(window);
    g.setColour(overviewWindowOutline);
    g.drawRect(window, 1.0f);
}
} // namespace ovra
