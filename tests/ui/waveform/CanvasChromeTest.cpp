/*
 * Checks a bare canvas chrome, with no editor around it: mouse clicks pass through it to what lies
 * below, and its pixels come solely from the paint callback.
 */
#include "ui/waveform/WaveformEditorComponent.h"

#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

TEST(CanvasChrome, TakesNoClicksAndPaintsOnlyItsCallback)
{
    ovra::ui::waveform::WaveformEditorComponent::CanvasChrome chrome;
    chrome.setSize(40, 30);
    EXPECT_EQ(chrome.getComponentID(), "waveformCanvasChrome");
    bool self = true;
    bool children = true;
    chrome.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    // Rendering before a callback is set must work and leave the middle pixel fully transparent.
    const auto nothing = ovra::test::ComponentSnapshot::render(chrome);
    EXPECT_EQ(nothing.getPixelAt(20, 15).getAlpha(), 0);
    chrome.mPaintCallback = [](juce::Graphics& g) { g.fillAll(juce::Colours::red); };
    const auto painted = ovra::test::ComponentSnapshot::render(chrome);
    EXPECT_EQ(painted.getPixelAt(20, 15), juce::Colours::red);
}
