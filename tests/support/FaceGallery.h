/*
 * Builds a board of interface controls and wires them together, so that using one visibly changes
 * another. The constructor creates the children, connects their callbacks to plain members and
 * sizes the board last, which triggers the layout. Button callbacks either act on another control
 * directly or change the hue, invert or glare state, which the display gets through provider
 * functions. Painting copies a cached background image, redrawn when the board's size in physical
 * pixels changes; the controls draw themselves above it.
 */
#pragma once

#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "ui/face/BankSelectorComponent.h"
#include "ui/face/CopySwapPadDialog.h"
#include "ui/face/EditorLauncherComponent.h"
#include "ui/kit/ButtonComponent.h"
#include "ui/kit/ConfirmDialog.h"
#include "ui/kit/FaderComponent.h"
#include "ui/kit/KnobComponent.h"
#include "ui/kit/LCDDisplayComponent.h"
#include "ui/kit/LedButtonComponent.h"
#include "ui/kit/LedIndicatorComponent.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/ScaledImageCache.h"

#include <array>
#include <memory>

namespace ovra::test
{
// Every face control of the first half of the machine face on one board: buttons that press,
// repeat and flash, lamps, knobs and faders, the bank selector, the LCD with its look, the
// editor launcher and the two dialogs. The gallery program shows it in a window; tests and
// benchmarks render it.
class FaceGallery : public juce::Component
{
public:
    static constexpr int galleryWidth = 1100;
    static constexpr int galleryHeight = 860;

    FaceGallery()
    {
        setComponentID("faceGallery");
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            // The button type follows the index modulo 3, and the layout puts three buttons in a
            // row, so each column shows one type.
            buttons[i] = std::make_unique<ui::ButtonComponent>(static_cast<ui::ButtonType>(i % 3));
            buttons[i]->setComponentID("gallery-button-" + juce::String((int)i));
            addAndMakeVisible(*buttons[i]);
        }
        // Grey: counts presses (repeating while held); red: flashes the pad; pad: lights a lamp.
        buttons[0]->setAutoRepeat(true, 400, 60);
        buttons[0]->onPress = [this] { lcd.setLine(3, "PRESSES " + juce::String(++presses), 1); };
        buttons[1]->onPress = [this] { buttons[2]->flashPressed(90); };
        buttons[2]->onPress = [this] { lamps[0]->setLit(!lamps[0]->isLit()); };
        buttons[3]->onPress = [this]
        {
            // Whatever the starting hue, presses settle into alternating between two values: above
            // 0.5 goes to 0.338, anything else to 0.6, so 0.6 is followed by 0.338 and then 0.6
            // again.
            hue = hue > 0.5f ? 0.338f : 0.6f;
            // Assigning the member does not notify the display, which gets the hue through a
            // provider, so it has to be asked to repaint.
            lcd.repaint();
        };
        buttons[4]->onPress = [this]
        {
            invert = !invert;
            lcd.repaint();
        };
        buttons[5]->onPress = [this]
        {
            glare = !glare;
            lcd.repaint();
        };
        buttons[3]->setIcon(ui::MachineAssets::waveIcon(ui::MachineAssets::WaveIcon::Play));
        buttons[4]->setIcon(ui::MachineAssets::waveIcon(ui::MachineAssets::WaveIcon::Undo));
        buttons[5]->setIcon(ui::MachineAssets::waveIcon(ui::MachineAssets::WaveIcon::Redo));
        buttons[6]->onPress = [this]
        {
            confirm.onConfirm = [this] { lcd.setLine(3, "CONFIRMED", 1); };
            confirm.show("Load samples", "Load the stock samples into the empty pads?", "Load",
                         ui::ConfirmDialog::Confirming::keepsWork);
        };
        buttons[7]->onPress = [this]
        {
            copySwap.onCopy = [this] { lcd.setLine(3, "COPIED", 1); };
            copySwap.onSwap = [this] { lcd.setLine(3, "SWAPPED", 1); };
            copySwap.show("A1", "B3");
        };
        buttons[8]->onPress = [this] { lcd.setBlinking(!lcd.isBlinking()); };
        for (size_t i = 0; i < lamps.size(); ++i)
        {
            lamps[i] = std::make_unique<ui::LedIndicatorComponent>();
            lamps[i]->setComponentID("gallery-lamp-" + juce::String((int)i));
            // Odd lamps start lit, so both states are visible at once: 1, 3 and 5 on, 0, 2 and 4
            // off.
            lamps[i]->setLit(i % 2 == 1);
            addAndMakeVisible(*lamps[i]);
        }
        ledButton.onClick = [this] { ledButton.led->setLit(!ledButton.led->isLit()); };
        addAndMakeVisible(ledButton);
        for (auto* knob : {&knobA, &knobB})
            addAndMakeVisible(*knob);
        knobA.setComponentID("gallery-knob-a");
        knobB.setValue(100.0, juce::dontSendNotification);
        for (size_t i = 0; i < faders.size(); ++i)
        {
            faders[i] = std::make_unique<ui::FaderComponent>();
            // Spreads the starting positions: 20, 45, 70 and 95 for the four faders.
            faders[i]->setValue(20.0 + 25.0 * (double)i, juce::dontSendNotification);
            faders[i]->setCaption(i == 0 ? "TUNE" : juce::String());
            addAndMakeVisible(*faders[i]);
        }
        faders[3]->setKnobMode(true, 4);
        addAndMakeVisible(bank);
        // The providers capture this and read the members at the time of the call, so the button
        // callbacks need only change a member and repaint.
        lcd.setBackgroundHueProvider([this] { return hue; });
        lcd.setInvertProvider([this] { return invert; });
        lcd.setGlareProvider([this] { return glare; });
        lcd.setCursor(4, 3);
        addAndMakeVisible(lcd);
        launcher.setShowLabels(true);
        addAndMakeVisible(launcher);
        strip.setLayoutMode(1);
        strip.setEditorActive(ovra::ui::ViewId::turntable, true);
        addAndMakeVisible(strip);
        // The dialogs are added hidden, and after the other children, so that once shown they lie
        // on top of the board.
        addChildComponent(confirm);
        addChildComponent(copySwap);
        // Has to stay last: setSize calls resized() at once, and that dereferences the buttons,
        // lamps and faders created above.
        setSize(galleryWidth, galleryHeight);
    }

    void paint(juce::Graphics& g) override
    {
        const float scale = ui::physicalScaleOf(*this);
        // At a scale of 1.5 the 1100 x 860 board needs a 1650 x 1290 image. The lower limit of 1
        // keeps the image valid when the component has no size.
        const int w = juce::jmax(1, juce::roundToInt((float)getWidth() * scale));
        const int h = juce::jmax(1, juce::roundToInt((float)getHeight() * scale));
        // The empty initial image has width 0, so the first paint draws it. Only the size is
        // compared: a change to the fader positions or colours alone would leave the old picture
        // in place.
        if (mBackground.getWidth() != w || mBackground.getHeight() != h)
            mBackground = drawBackground(w, h, scale);
        g.drawImage(mBackground, getLocalBounds().toFloat());
    }

    // The textured board and the fader tracks, drawn once per size at the screen's pixels.
    juce::Image drawBackground(int w, int h, float scale) const
    {
        // The pixels start uncleared, which works because the opaque fillAll below covers them.
        juce::Image image(juce::Image::RGB, w, h, false);
        juce::Graphics g(image);
        // From here on, drawing uses the component's logical coordinates, so child bounds can be
        // used unchanged.
        g.addTransform(juce::AffineTransform::scale(scale));
        const auto& texture = ui::MachineAssets::backgroundTexture();
        g.fillAll(juce::Colour(0xFF3A3B3F));
        if (texture.isValid())
        {
            g.setTiledImageFill(texture, 0, 0, 0.12f);
            g.fillRect(getLocalBounds());
        }
        g.setColour(juce::Colour(0xFF2A2A2E));
        g.fillRect(faderTrackArea());
        g.setColour(juce::Colour(0xFF111111));
        // Only the first three faders get a track; the fourth is in knob mode. A fader 220 high
        // gets a track 6 wide and 180 high, ending 20 short of it at both ends.
        for (size_t i = 0; i < 3; ++i)
            g.fillRect(faders[i]->getBounds().withSizeKeepingCentre(6, faders[i]->getHeight() - 40));
        return image;
    }

    void resized() override
    {
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->setBounds(40 + 90 * (int)(i % 3), 40 + 90 * (int)(i / 3), 60, 60);
        for (size_t i = 0; i < lamps.size(); ++i)
            lamps[i]->setBounds(330 + 24 * (int)i, 50, 12, 12);
        ledButton.setBounds(330, 90, 48, 70);
        knobA.setBounds(410, 90, 60, 60);
        knobB.setBounds(490, 90, 60, 60);
        for (size_t i = 0; i < faders.size(); ++i)
            faders[i]->setBounds(40 + 90 * (int)i, 330, 80, i == 3 ? 90 : 220);
        bank.setBounds(330, 200, 80, 100);
        lcd.setBounds(440, 200, 440, 145);
        launcher.setBounds(getWidth() - 190, 10, 180, 802);
        strip.setBounds(20, getHeight() - 50, getWidth() - 230, 40);
        // Both dialogs span the whole board.
        confirm.setBounds(getLocalBounds());
        copySwap.setBounds(getLocalBounds());
    }

    juce::Rectangle<int> faderTrackArea() const { return {30, 320, 290, 240}; }

    // Declaration order matters: pads is constructed from root, and bank further down from pads,
    // so root must come first and is destroyed last of the three.
    juce::ValueTree root{ids::projectState};
    PadManager pads{root};
    std::array<std::unique_ptr<ui::ButtonComponent>, 9> buttons;
    std::array<std::unique_ptr<ui::LedIndicatorComponent>, 6> lamps;
    ui::LedButtonComponent ledButton{ui::ButtonType::Red};
    ui::KnobComponent knobA;
    ui::KnobComponent knobB;
    std::array<std::unique_ptr<ui::FaderComponent>, 4> faders;
    ui::BankSelectorComponent bank{pads};
    ui::LCDDisplayComponent lcd;
    ui::EditorLauncherComponent launcher;
    ui::EditorLauncherComponent strip;
    ui::ConfirmDialog confirm;
    ui::CopySwapPadDialog copySwap;
    float hue = ui::LCDDisplayComponent::defaultHue;
    bool invert = false;
    bool glare = true;
    int presses = 0;

private:
    juce::Image mBackground;
};
} // namespace ovra::test
