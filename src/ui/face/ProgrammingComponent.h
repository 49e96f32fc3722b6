#pragma once

#include "frontpanel/ScreenModeManager.h"
#include "ui/face/SectionArrangement.h"
#include "ui/kit/ButtonComponent.h"
#include "ui/kit/FaceLabel.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/LedIndicatorComponent.h"
#include "ui/kit/SectionTitle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace ovra
{
class MidiAssignController;
} // namespace ovra

namespace ovra::ui
{
// The "Programming" section of the machine face: the song/segment button with its two lamps
// on the left and eight programming buttons, each with an upper and a lower word. A view only:
// the song/segment button toggles the shared screen mode, the lamps show it, and the eight
// buttons report their index on press and release to the face, which decides what they do.
class ProgrammingComponent : public juce::Component,
                             public frontpanel::ScreenModeManager::Listener,
                             public ovra::ui::HelpTargetProvider,
                             public ovra::ui::FaceLabelSource
{
public:
    static constexpr int numButtons = 8;

    ProgrammingComponent();
    ~ProgrammingComponent() override;

    // Leaves the previous manager, listens to the new one (or none) and shows its mode at once.
    void setScreenModeManager(frontpanel::ScreenModeManager* manager);
    void setPortraitLayout(bool portrait);
    void setLabelScale(bool large);
    void setMidiAssignController(ovra::MidiAssignController& controller);

    std::function<void(int)> onButtonPressed;
    std::function<void(int)> onButtonReleased;
    // Told whether song mode is on whenever the mode is shown.
    std::function<void(bool)> onSongModeChanged;

    void modeChanged(int mode) override;
    void segmentChanged(int) override {}
    void songChanged(int) override {}
    void tempoChanged(double) override {}

    ovra::ui::HelpTarget helpTargetAt(juce::Point<int> point) const override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // The lamps' words and each button's upper and lower word, as painted.
    std::vector<ovra::ui::FaceLabel> faceLabels() const override;

    bool isPortrait() const noexcept { return mArrangement.portrait; }
    bool hasLargeLabels() const noexcept { return mArrangement.largeLabels; }
    const SectionTitle& title() const noexcept { return mTitle; }
    ButtonComponent& button(int index) { return *mButtons[static_cast<std::size_t>(index)]; }
    ButtonComponent& songSegmentButton() { return *mSongSegmentButton; }
    // The label drawn under button index in the current arrangement.
    juce::String lowerLabelShown(int index) const;

private:
    // The sizes of the current arrangement.
    struct Metrics
    {
        int contentWidth;
        int topMargin;
        int titleHeight;
        int gapBelowTitle;
        int labelRowHeight;
        int buttonWidth;
        int buttonHeight;
        int buttonRowExtra;
        int leftColumnWidth;
        float fontHeight;
    };
    // The rows and columns resized lays out, which paint reads back.
    struct Rows
    {
        int upperY = 0;
        int upperHeight = 0;
        int lowerY = 0;
        int lowerHeight = 0;
        int leftColumn = 0;
        int songArea = 0;
        int lampColumn = 0;
    };

    Metrics metrics() const;

    SectionTitle mTitle{"Programming"};
    std::array<std::pair<juce::String, juce::String>, numButtons> mLabels;
    std::unique_ptr<ButtonComponent> mSongSegmentButton;
    std::unique_ptr<LedIndicatorComponent> mSongLed;
    std::unique_ptr<LedIndicatorComponent> mSegmentLed;
    std::array<std::unique_ptr<ButtonComponent>, numButtons> mButtons;
    frontpanel::ScreenModeManager* mScreenModeManager = nullptr;
    SectionArrangement mArrangement;
    Rows mRows;
};
} // namespace ovra::ui
