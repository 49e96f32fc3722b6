#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui::waveform
{
// What lies over the waveform editor's canvas, drawn from a read-only scene: the status bubble
// and the open confirmation (deleting a pad, exporting chops to a bank) with its answers.
class WaveformOverlayPainter
{
public:
    struct Scene
    {
        juce::Rectangle<int> canvas;
        // Empty: no bubble.
        juce::String status;
        bool confirmationOpen = false;
        bool isDelete = false;
        bool sameChannel = false;
        juce::String message;
        juce::Rectangle<int> yes, no, sameChannelBox;
        bool yesHovered = false;
        bool noHovered = false;
        bool sameChannelHovered = false;
    };

    // Draws the scene (the machine's assets loaded).
    static void paint(juce::Graphics& g, const Scene& scene);

    // The confirmation's message: what will be lost, in the user's words.
    static juce::String confirmationMessage(bool isDelete, int pad, int chops, int bank);
    // A bank's letter ("?" for none).
    static juce::String bankLetter(int bank);

private:
    static void paintStatusBubble(juce::Graphics& g, const Scene& scene);
    static void paintConfirmation(juce::Graphics& g, const Scene& scene);
    static void paintSameChannelBox(juce::Graphics& g, const Scene& scene);
    static void drawConfirmButton(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                  bool hovered, juce::Colour colour);
};
} // namespace ovra::ui::waveform
