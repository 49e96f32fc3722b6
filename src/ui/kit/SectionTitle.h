#pragma once

#include "ui/kit/FaceLabel.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The heading strip of the face's sections and of the dialogs: the title in light grey, its
// first letter in the bold face and the rest in the regular face, over a 3-pixel accent line
// along the bottom edge. A leaf without input; owners write textScale (1.25 in their enlarged
// arrangement) and repaint it.
class SectionTitle : public juce::Component, public ovra::ui::FaceLabelSource
{
public:
    static constexpr float baseFontHeight = 23.6f;
    static constexpr int accentLineHeight = 3;
    static constexpr int textAreaInset = 11; // the text area is the height less this

    explicit SectionTitle(const juce::String& text);

    void paint(juce::Graphics& g) override;
    void resized() override {}
    // The first letter and the rest, as painted.
    std::vector<ovra::ui::FaceLabel> faceLabels() const override;

    // The font height used at the width given: 23.6 x textScale, shrunk at scales other than
    // 1.0 so that the whole title fits the width.
    float fittedFontHeight(int width) const;

    juce::String text;
    float textScale = 1.0f;
    // Light on the dialogs' dark panels; the face's sections print theirs in the face's ink.
    juce::Colour colour{0xffdedede};

private:
    // The title and its line, made once per text, look and scale.
    ovra::ui::StaticLayer mLayer;
};
} // namespace ovra::ui
