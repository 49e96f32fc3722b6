#pragma once

#include "ui/help/HelpToggleButton.h"
#include "ui/kit/ButtonComponent.h"
#include "ui/kit/FaceLabel.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/LedIndicatorComponent.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra::ui
{
// The strip above the machine: a textured plate with rounded top corners, the word mark and the
// subtitle, the settings and help buttons, a Views or Menu button at its left end and, in the
// machine's SP-1200 mode, a badge with the memory readout; in portrait the Segment/Song key with
// its two lamps instead. It holds no model: its buttons call the hooks its owner installs and
// the owner pushes what it shows. Message thread only.
class HeaderComponent : public juce::Component,
                        public ovra::ui::HelpTargetProvider,
                        public ovra::ui::FaceLabelSource
{
public:
    class MenuButton : public juce::Button
    {
    public:
        MenuButton()
            : juce::Button("Menu")
        {
        }
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    class ViewsButton : public juce::Button
    {
    public:
        ViewsButton()
            : juce::Button("Views")
        {
        }
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    HeaderComponent();
    ~HeaderComponent() override;

    juce::ImageButton settingsButton;
    ovra::ui::help::HelpToggleButton helpButton;
    std::function<void()> onSettingsClicked;
    juce::ImageButton undoButton;
    juce::ImageButton redoButton;
    std::function<void()> onUndoClicked;
    std::function<void()> onRedoClicked;
    bool portrait = false;
    bool viewsButtonWanted = false;
    ViewsButton viewsButton;
    MenuButton menuButton;
    std::function<void()> onMenuClicked;
    std::function<void()> onViewsClicked;
    std::unique_ptr<ButtonComponent> segSongButton;
    LedIndicatorComponent segLed;
    LedIndicatorComponent songLed;
    std::function<void()> onSegSongClicked;
    juce::String remReadoutText;
    juce::Colour remReadoutColour{0x00000000};
    bool remReadoutShown = false;
    float remReadoutFraction = 0.0f;
    float reservedRightWidth = 0.0f;

    void setMenuHandler(std::function<void()> handler);
    void setPortraitLayout(bool portrait);
    void setViewsButtonWanted(bool wanted);
    void setSongModeLamps(bool song);
    void setUndoRedoEnabled(bool canUndo, bool canRedo);
    void setRemReadout(const juce::String& text, juce::Colour colour, float fraction);
    void clearRemReadout();
    void setReservedRightWidth(float px);
    // How often the readout asked for a repaint (tests).
    int readoutRepaints() const noexcept { return mReadoutRepaints; }
    // How often the plate's layer was made by filling its rows straight away (for tests).
    int plateRowFills() const noexcept { return mPlateRowFills; }
    const ovra::ui::StaticLayer& plateLayer() const noexcept { return mPlateLayer; }
    // The readout's meter in this header's coordinates.
    juce::Rectangle<float> meterArea() const;
    // Where the word mark ends (the pen after its last letter).
    float wordMarkEnd() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // The word mark's three runs and, in landscape, the subtitle's letters.
    std::vector<ovra::ui::FaceLabel> faceLabels() const override;
    ovra::ui::HelpTarget helpTargetAt(juce::Point<int> point) const override;

private:
    void setUpIconButton(juce::ImageButton& button, const juce::Image& icon, const juce::String& id,
                         const juce::String& title, std::function<void()>& hook);
    void updateLeftButtons();
    float wordMarkStart() const;
    float subtitleEnd() const;
    // What stays until the layout changes: the plate, the word mark, the subtitle and the legends.
    void paintPlate(juce::Graphics& g);

    int mReadoutRepaints = 0;
    int mPlateRowFills = 0;
    ovra::ui::StaticLayer mPlateLayer;
};
} // namespace ovra::ui
