#pragma once

#include "ui/waveform/WaveformControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui::waveform
{
// The part of a read-out's text after its first blank ("BPM 120.0" shows "120.0").
juce::String readoutValue(const juce::String& text);

// The waveform editor's teal read-out as a child of the editor (WaveformControl): its text in
// the machine's mono face on the teal fill (paler while it does not apply) and its caption on a
// plate above it (fainter when asked).
class WaveformReadout : public WaveformControl
{
public:
    explicit WaveformReadout(juce::String caption);
    ~WaveformReadout() override;

    std::function<juce::String()> mText;
    // Whether it is drawn as applying (absent: as mUsable says).
    std::function<bool()> mApplies;
    // The caption's opacity (absent: opaque).
    std::function<float()> mCaptionAlpha;

protected:
    void paintControl(juce::Graphics& g) override;
};

// The KEY read-out: the key's name on the key's colour (a grey box without a key), brighter
// under the pointer, and its caption.
class WaveformKeyReadout : public WaveformControl
{
public:
    WaveformKeyReadout();
    ~WaveformKeyReadout() override;

    // The key as shown ("Am*", "--").
    std::function<juce::String()> mText;

protected:
    void paintControl(juce::Graphics& g) override;
};

// The header's pad selector: the shown pad's title on the teal fill and the arrow of its menu.
class WaveformPadSelectorBox : public WaveformControl
{
public:
    WaveformPadSelectorBox();
    ~WaveformPadSelectorBox() override;

    std::function<juce::String()> mTitle;

protected:
    void paintControl(juce::Graphics& g) override;
};

// The header's close cross, in the labels' light ink (white under the pointer). Drawn with or
// without the face's art.
class WaveformCloseCross : public WaveformControl
{
public:
    WaveformCloseCross();
    ~WaveformCloseCross() override;

protected:
    bool paintsWithoutArt() const override { return true; }
    void paintControl(juce::Graphics& g) override;
};
} // namespace ovra::ui::waveform
