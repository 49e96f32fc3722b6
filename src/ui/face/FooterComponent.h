#pragma once

#include "ui/kit/FaceLabel.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The strip that closes the drawn machine at the bottom: the textured plate with its two bottom
// corners rounded and the maker's name plate. It only paints.
class FooterComponent : public juce::Component, public ovra::ui::FaceLabelSource
{
public:
    FooterComponent();

    static constexpr float cornerSize = 16.0f;
    static const char* makerName() { return "Velmor Systems, Inc."; }

    void paint(juce::Graphics& g) override;
    void resized() override {}
    // The maker's name.
    std::vector<ovra::ui::FaceLabel> faceLabels() const override;
    // How often the plate's layer was made by filling its rows straight away (for tests).
    int plateRowFills() const noexcept { return mPlateRowFills; }
    const ovra::ui::StaticLayer& plateLayer() const noexcept { return mPlateLayer; }

private:
    // The plate and the name, made once per size and scale.
    ovra::ui::StaticLayer mPlateLayer;
    int mPlateRowFills = 0;
};
} // namespace ovra::ui
