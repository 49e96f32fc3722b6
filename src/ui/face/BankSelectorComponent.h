#pragma once

#include "model/BankSwitchListener.h"
#include "model/IPadManager.h"
#include "ui/kit/ButtonComponent.h"
#include "ui/kit/FaceLabel.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/LedIndicatorComponent.h"

#include <array>
#include <memory>

namespace ovra::ui
{
// The bank control of the lower face: one button that steps the pad manager through banks A to
// D, and four lettered lamps that follow the pad manager's bank changes, wherever they come from.
class BankSelectorComponent : public juce::Component,
                              public ovra::BankSwitchListener,
                              public ovra::ui::HelpTargetProvider,
                              public ovra::ui::FaceLabelSource
{
public:
    explicit BankSelectorComponent(ovra::IPadManager& padManager);
    ~BankSelectorComponent() override;

    void bankChanged(int bank) override;
    ovra::ui::HelpTarget helpTargetAt(juce::Point<int> point) const override;
    // Binds the bank button to the machine's first positional button.
    void setMidiAssignController(ovra::MidiAssignController* controller);
    void setPortraitLayout(bool portrait);
    void setLabelScale(bool largeLabels);

    ButtonComponent& bankButton() noexcept { return *mButton; }
    LedIndicatorComponent& lamp(int bank) noexcept { return *mLamps[static_cast<size_t>(bank)]; }
    int activeBank() const noexcept { return mActiveBank; }

    void paint(juce::Graphics& g) override;
    // The bank letters beside (or under) the lamps.
    std::vector<ovra::ui::FaceLabel> faceLabels() const override;
    void resized() override;

private:
    // Landscape: the width of the button column and the rows of the lamps and letters.
    int buttonColumnWidth() const;
    juce::Rectangle<int> landscapeRow(int index) const;

    bool mLargeLabels = false;
    bool mPortrait = false;
    ovra::IPadManager& mPadManager;
    int mActiveBank = 0;
    std::unique_ptr<ButtonComponent> mButton;
    std::array<std::unique_ptr<LedIndicatorComponent>, 4> mLamps;
    juce::StringArray mLabels{"A", "B", "C", "D"};
};
} // namespace ovra::ui
