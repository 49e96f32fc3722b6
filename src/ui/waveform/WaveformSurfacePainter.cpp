/*
 * Draws the parts of the waveform editor's surface that have no component of their own, in two
 * passes. The first pass takes all it shows from the scene it is given, so the caller must refill
 * that scene when the title, grid or name field changes. The second frames the canvas and the
 * overview and needs only their rectangles. Nothing is kept between calls.
 */
#include "ui/waveform/WaveformSurfacePainter.h"

#include "ui/kit/EditorPanelShading.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/WaveformPalette.h"
#include "ui/waveform/WaveformToolButton.h"

namespace ovra::ui::waveform
{
namespace
{
// The title stands on the header band, which the machine's art makes dark: it takes the light
// ink of the labels.
const juce::Colour titleInk{0xffcccccc};
} // namespace

void WaveformSurfacePainter::paint(juce::Graphics& g, const Scene& scene)
{
    if (!MachineAssets::isLoaded())
        return;
    paintTitle(g, scene.title);
    paintGridStep(g, scene);
    if (!scene.chopNameField.isEmpty())
        waveformButtons::drawLegend(g, "Chop Name", scene.chopNameField.getCentreX(), scene.chopNameField.getY() - 20);
}

void WaveformSurfacePainter::paintTitle(juce::Graphics& g, const char* title)
{
    const auto bold = MachineAssets::boldFont(27.0f);
    const auto regular = MachineAssets::regularFont(27.0f);
    const float baseline = 10.0f + (44.0f - bold.getHeight()) / 2.0f + bold.getAscent();
    float x = 24.0f;
    g.setColour(titleInk);
    const auto words = juce::StringArray::fromTokens(title, " ", "");
    for (int i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];
        // Two spaces in a row give an empty token, which has no first letter to draw.
        if (word.isEmpty())
            continue;
        const auto first = word.substring(0, 1);
        auto rest = word.substring(1);
        // The space joins the word's tail so that its width moves x on for the next word.
        if (i < words.size() - 1)
            rest << " ";
        g.setFont(bold);
        // Only the drawn position is rounded; x keeps its fraction, so errors do not add up along
        // the title.
        g.drawSingleLineText(first, juce::roundToInt(x), juce::roundToInt(baseline));
        x += bold.getStringWidthFloat(first);
        g.setFont(regular);
        g.drawSingleLineText(rest, juce::roundToInt(x), juce::roundToInt(baseline));
        x += regular.getStringWidthFloat(rest);
    }
}

void WaveformSurfacePainter::paintGridStep(juce::Graphics& g, const Scene& scene)
{
    // The grid's step arrow between its division and Grid Chop.
    if (!scene.gridShown)
        return;
    if (const auto r = scene.gridStep.toFloat(); !r.isEmpty())
    {
        const float cy = r.getCentreY();
        // withAlpha replaces the plate colour's own transparency, so a usable arrow is fully
        // opaque.
        g.setColour(waveformButtons::legendPlate.withAlpha(scene.gridUsable ? 1.0f : 0.4f));
        g.drawLine(r.getX() + 2.0f, cy, r.getRight() - 2.0f, cy, 1.6f);
        juce::Path head;
        head.addTriangle(r.getRight() - 2.0f, cy, r.getRight() - 6.5f, cy - 3.5f, r.getRight() - 6.5f, cy + 3.5f);
        g.fillPath(head);
    }
}

void WaveformSurfacePainter::paintCanvasFrame(juce::Graphics& g, juce::Rectangle<int> canvas,
                                              juce::Rectangle<int> overview)
{
    if (!MachineAssets::isLoaded())
        return;
    if (canvas.getWidth() > 0 && canvas.getHeight() > 0)
    {
        g.setColour(waveformPalette::background);
        // The layout starts the canvas 6 pixels further in than the overview on both sides.
        // Filling those strips and widening the panel by 12 lines the frames up: at width 800 the
        // canvas spans 30 to 770, and both panels 24 to 776.
        g.fillRect(canvas.getX() - 6, canvas.getY(), 6, canvas.getHeight());
        g.fillRect(canvas.getRight(), canvas.getY(), 6, canvas.getHeight());
        drawEditorPanel(g, canvas.withX(canvas.getX() - 6).withWidth(canvas.getWidth() + 12), 14.0f, 0.58f);
    }
    drawEditorPanel(g, overview, 14.0f, 0.58f);
}
} // namespace ovra::ui::waveform
