/*
 * Draws a round help button and keeps it in step with a HelpModeViewModel. The model holds the
 * state: a click flips it there, and the model's notification brings the toggle state and the
 * picture up to date. The model is handed over through setViewModel or taken from the nearest
 * HelpModeHost above once the button has a parent.
 */
#include "ui/help/HelpToggleButton.h"

#include "framework/KestrowFonts.h"
#include "framework/KestrowLookAndFeel.h"
#include "framework/KestrowPalette.h"
#include "ui/kit/MachineAssets.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::help
{
namespace
{
juce::uint8 scaledAlpha(int alpha, float factor)
{
    // Rounds to the nearest step and caps at 255: 255 at 0.85 is 216.75, giving 217. Factors must
    // not be negative, as there is no lower bound.
    return static_cast<juce::uint8>(
        std::min(255, static_cast<int>(std::lround(static_cast<float>(alpha) * factor))));
}
} // namespace

HelpToggleButton::HelpToggleButton()
    : juce::Button("Help")
{
    setComponentID("helpButton");
    setTitle("Help");
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
    // The base class must not flip the toggle state by itself, since clicked() takes it from the
    // model.
    setClickingTogglesState(false);
    setToggleable(true);
    setToggleState(false, juce::dontSendNotification);
}

HelpToggleButton::~HelpToggleButton()
{
    // Without this the model would go on calling a destroyed button.
    if (auto* model = mViewModel.get())
        model->removeListener(this);
}

void HelpToggleButton::setViewModel(HelpModeViewModel* viewModel)
{
    auto* current = mViewModel.get();
    if (viewModel == current)
        return;
    // Leaves the old model before joining the new one, so the button never listens to two.
    if (current != nullptr)
        current->removeListener(this);
    mViewModel = viewModel;
    if (viewModel != nullptr)
        viewModel->addListener(this);
    // addListener does not report the present mode, so it is read here.
    setToggleState(viewModel != nullptr && viewModel->isHelpMode(), juce::dontSendNotification);
    repaint();
}

void HelpToggleButton::parentHierarchyChanged()
{
    juce::Button::parentHierarchyChanged();
    // A model already set is kept, even when the button moves under another host.
    if (mViewModel != nullptr)
        return;
    if (auto* host = findParentComponentOfClass<HelpModeHost>())
        setViewModel(&host->getHelpModeViewModel());
}

void HelpToggleButton::clicked()
{
    auto* model = mViewModel.get();
    if (model == nullptr)
        return;
    model->setHelpMode(!model->isHelpMode());
    setToggleState(model->isHelpMode(), juce::dontSendNotification);
}

void HelpToggleButton::helpModeChanged(bool isOn)
{
    setToggleState(isOn, juce::dontSendNotification);
    repaint();
}

void HelpToggleButton::setOnLightGround(bool light)
{
    if (light == mOnLightGround)
        return;
    mOnLightGround = light;
    repaint();
}

void HelpToggleButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto* model = mViewModel.get();
    const bool on = model != nullptr && model->isHelpMode();
    // Dimming factor for the shapes and the icon. While on, hovering changes nothing and pressing
    // gives 0.85; while off, pressing (0.6) takes precedence over hovering (0.8).
    const float m = on ? (down ? 0.85f : 1.0f) : (down ? 0.6f : (highlighted ? 0.8f : 1.0f));
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float s = std::min(w, h);
    // Centres a square of the shorter side. At 50 by 40, s is 40 and the corner (5, 0); o is 4.8,
    // so the circle is 30.4 wide and starts at (9.8, 4.8).
    const juce::Point<float> corner(w / 2.0f - s / 2.0f, h / 2.0f - s / 2.0f);
    const float o = 0.12f * s;
    const float d = std::max(0.0f, s - 2.0f * o);
    const juce::Rectangle<float> circle(corner.x + o, corner.y + o, d, d);
    const juce::Rectangle<float> dot(circle.getX() + 0.2f * d, circle.getY() + 0.2f * d, 0.6f * d, 0.6f * d);

    if (on)
    {
        const auto accent = qoru::ui::palette::accent;
        g.setColour(accent.withAlpha(scaledAlpha(accent.getAlpha(), m)));
        g.fillEllipse(corner.x + 0.02f * s, corner.y + 0.02f * s, 0.96f * s, 0.96f * s);
        g.setColour(juce::Colours::white.withAlpha(scaledAlpha(255, m)));
        g.fillEllipse(dot);
    }
    else
    {
        if (mOnLightGround)
        {
            g.setColour(juce::Colour(0xFF3A3A3Au).withAlpha(scaledAlpha(255, m)));
            g.fillEllipse(circle);
        }
        // The colour literal has a zero alpha byte, so withAlpha is what makes the dot visible.
        g.setColour(juce::Colour(0x9A9A9Au).withAlpha(scaledAlpha(255, m)));
        g.fillEllipse(dot);
    }

    const juce::Image* icon = nullptr;
    if (MachineAssets::isLoaded())
        if (const auto& image = MachineAssets::image(MachineImage::helpbutton_png); image.isValid())
            icon = &image;
    if (icon != nullptr)
    {
        // drawImage uses the context's opacity, which dims the icon like the shapes.
        g.setOpacity(m);
        g.drawImage(*icon, circle, juce::RectanglePlacement::centred);
        g.setOpacity(1.0f);
    }
    else
    {
        g.setColour(juce::Colour(0x3A3A3Au).withAlpha(scaledAlpha(255, m)));
        g.fillEllipse(circle);
    }

    if (hasKeyboardFocus(false))
    {
        g.setColour(qoru::ui::palette::accent);
        // The 2 pixel line is centred on its rectangle, so an inset of 1 keeps it within the
        // bounds.
        g.drawRoundedRectangle(
            juce::Rectangle<float>(1.0f, 1.0f, std::max(0.0f, w - 2.0f), std::max(0.0f, h - 2.0f)), 4.0f,
            2.0f);
    }
}
} // namespace ovra::ui::help
