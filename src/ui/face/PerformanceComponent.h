#pragma once

#include "model/BankSwitchListener.h"
#include "performance/PerformanceModeManager.h"
#include "ui/face/SectionArrangement.h"
#include "ui/kit/ButtonComponent.h"
#include "ui/kit/FaceLabel.h"
#include "ui/kit/FaderComponent.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/LedIndicatorComponent.h"
#include "ui/kit/SectionTitle.h"
#include "ui/kit/ShadowCache.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace ovra
{
class IPadManager;
class MidiAssignController;
} // namespace ovra

namespace ovra::ui
{
// The "Performance" section of the machine face: the mode-cycle button and the four mode lamps
// (Tune, Mix, Pan, Multi) on the left, eight faders on a slotted panel on the right, each cap
// casting a soft shadow. A view over the performance model: the button cycles the fader mode,
// each fader feeds its position into the model and opens and closes a fader gesture, and the
// section follows the model back with its lamps, the faders' ranges, rest positions and cap
// captions, and the positions the model computes.
class PerformanceComponent : public juce::Component,
                             public performance::PerformanceModeManager::Listener,
                             public ovra::BankSwitchListener,
                             public ovra::ui::HelpTargetProvider,
                             public ovra::ui::FaceLabelSource
{
public:
    static constexpr int numFaders = performance::PerformanceModeManager::numFaders;

    PerformanceComponent();
    ~PerformanceComponent() override;

    void setPerformanceModeManager(performance::PerformanceModeManager* manager);
    void setPadManager(ovra::IPadManager* padManager);
    void setMidiAssignController(ovra::MidiAssignController& controller);
    void setPortraitLayout(bool portrait);
    void setLabelScale(bool large);

    // Lights the lamp of the current mode and the multi lamp, and tells onModeLedsChanged.
    void updateModeLeds();
    // The lamps' lit states in the order tune, mix, pan, multi.
    std::array<bool, 4> modeLampStates() const;
    // Reads the model's positions into the faders with the mode's range and captions.
    void refreshFaderRanges();
    // The filter mode's rest positions, by sub-mode.
    void applyFaderCapDefaults();
    // One keyboard step of a fader as one gesture; false when the fader cannot move.
    bool nudgeFader(int fader, int delta);

    // Tune, mix, pan and multi lit, for the faceplate's mirror lamps.
    std::function<void(std::array<bool, 4>)> onModeLedsChanged;

    // The caption of fader i at position v in the manager's mode (empty without a manager).
    static juce::String captionForFader(const performance::PerformanceModeManager* manager, int fader,
                                        int value);

    void performanceModeChanged(int mode) override;
    void faderValueChanged(int fader, int value) override;
    void bankChanged(int bank) override;
    void selectedPadChanged(int selectedPad) override;

    ovra::ui::HelpTarget helpTargetAt(juce::Point<int> point) const override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    // How often the panel's layer was made with the panel filled straight into its rows (for tests).
    int panelRowFills() const noexcept { return mPanelRowFills; }
    const ovra::ui::StaticLayer& panelLayer() const noexcept { return mPanelLayer; }
    // The words beside the mode lamps.
    std::vector<ovra::ui::FaceLabel> faceLabels() const override;

    FaderComponent& fader(int index) { return *mFaders[static_cast<std::size_t>(index)]; }
    ButtonComponent& modeButton() { return *mModeButton; }
    LedIndicatorComponent& lamp(int index) { return *mLamps[static_cast<std::size_t>(index)]; }
    const ovra::ui::ShadowCache& capShadow(int index) const
    {
        return mCapShadows[static_cast<std::size_t>(index)];
    }
    const SectionTitle& title() const noexcept { return mTitle; }
    bool isMultiActive() const noexcept { return mMultiActive; }
    // The area a moving fader repaints: its bounds grown by 32 pixels, within the section.
    juce::Rectangle<int> shadowRegion(int fader) const;

private:
    // The landscape layout's columns, shared by resized and paint.
    struct Landscape
    {
        int titleHeight;
        int rest;
        int leftColumn;
        int slotWidth;
        int lampColumn;
        int rowHeight;
        int stackTop;
        int panelX;
        int panelY;
        int panelWidth;
        int panelHeight;
        int columnWidth;
    };
    Landscape landscape() const;

    void faderMovedByUser(int fader);
    void refreshCaptions();
    void repaintFaderShadows();
    void setRestPositions(const std::array<double, numFaders>& positions);
    void drawFaderCapShadows(juce::Graphics& g);
    // The legends, the fader panel and its slots.
    void paintPanel(juce::Graphics& g);

    SectionTitle mTitle{"Performance"};
    juce::StringArray mLedLabels{"Tune", "Mix", "Pan", "Multi"};
    std::unique_ptr<ButtonComponent> mModeButton;
    std::array<std::unique_ptr<LedIndicatorComponent>, 4> mLamps;
    performance::PerformanceModeManager* mManager = nullptr;
    ovra::IPadManager* mPadManager = nullptr;
    bool mMultiActive = false;
    std::array<std::unique_ptr<FaderComponent>, numFaders> mFaders;
    std::array<ovra::ui::ShadowCache, numFaders> mCapShadows;
    ovra::ui::StaticLayer mPanelLayer;
    int mPanelRowFills = 0;
    int mCurrentBank = 0;
    SectionArrangement mArrangement;
};
} // namespace ovra::ui
