/*
 * Paints the overlay through whatever callback its owner has set, and gives text fields their
 * colours and font.
 */
#include "ui/waveform/WaveformCanvasChrome.h"

#include "ui/kit/MachineAssets.h"
#include "ui/kit/WaveformPalette.h"

namespace ovra::ui::waveform
{
WaveformCanvasChrome::WaveformCanvasChrome()
{
    setComponentID("waveformCanvasChrome");
    // Neither this layer nor a child of it takes the mouse, so presses reach the controls
    // underneath.
    setInterceptsMouseClicks(false, false);
}

WaveformCanvasChrome::~WaveformCanvasChrome()
{
    mPaintCallback = nullptr;
}

void WaveformCanvasChrome::paint(juce::Graphics& g)
{
    if (mPaintCallback)
        mPaintCallback(g);
}

void WaveformTextField::applyFieldLook()
{
    namespace palette = waveformPalette;
    setMultiLine(false);
    setColour(juce::TextEditor::backgroundColourId, palette::fieldBackground);
    setColour(juce::TextEditor::textColourId, palette::fieldText);
    setColour(juce::CaretComponent::caretColourId, palette::fieldText);
    setColour(juce::TextEditor::outlineColourId, palette::fieldOutline);
    // The same colour as the unfocused outline, so the frame does not change with focus.
    setColour(juce::TextEditor::focusedOutlineColourId, palette::fieldOutline);
    // Without the assets loaded, the system's monospaced font stands in at the same height.
    setFont(MachineAssets::isLoaded() ? MachineAssets::monoFont(12.0f)
                                      : juce::Font(juce::Font::getDefaultMonospacedFontName(), 12.0f, 0));
}
} // namespace ovra::ui::waveform
