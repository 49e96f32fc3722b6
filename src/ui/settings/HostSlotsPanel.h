#pragma once

#include "ui/settings/HostSlotsServices.h"
#include "ui/settings/HostSlotsViewModel.h"
#include "ui/settings/MacroTargetPickerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui
{
// The Macros page of the settings: one row per host Macro with the control it drives and its
// Choose, Learn, Clear and Default buttons, a "Reset All" button, and the target picker that
// Choose opens. Layout, texts and wiring only: the logic is the view model's.
class HostSlotsPanel final : public juce::Component, private HostSlotsViewModel::Listener
{
public:
    // Asks the user a question and runs the function when they agree.
    using ConfirmFunction =
        std::function<void(const juce::String& message, std::function<void()> onConfirmed)>;

    static constexpr int headerHeight = 56;
    static constexpr int rowHeight = 48;

    HostSlotsPanel(HostSlotsServices services, ConfirmFunction confirm);
    ~HostSlotsPanel() override;

    // Called when a Macro learn was started from a row.
    std::function<void()> onLearnStarted;

    // Forwards to the view model; the owner calls it whenever the map may have changed.
    void refreshSlots();

    void resized() override;
    void paint(juce::Graphics&) override {}
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    class SlotRow final : public juce::Component
    {
    public:
        SlotRow(HostSlotsViewModel& viewModel, int slot, std::function<void(int)> onChoose);

        void showRow(const HostSlotsViewModel::Row& row);
        void paint(juce::Graphics& g) override;
        void resized() override;

        juce::Label nameLabel, targetLabel, detailLabel;
        juce::TextButton chooseButton{"Choose"}, learnButton{"Learn"}, clearButton{"Clear"},
            defaultButton{"Default"};

    private:
        HostSlotsViewModel& mViewModel;
        const int mSlot;
        std::function<void(int)> mOnChoose;
    };

    // For tests and the settings screen: the parts a user sees.
    HostSlotsViewModel& getViewModel() noexcept { return mViewModel; }
    SlotRow& getRow(int macro) { return *mRows[static_cast<size_t>(macro - 1)]; }
    juce::Label& getHeaderLabel() noexcept { return mHeaderLabel; }
    juce::TextButton& getResetAllButton() noexcept { return mResetAllButton; }
    juce::Viewport& getViewport() noexcept { return mViewport; }
    MacroTargetPickerComponent& getPicker() noexcept { return *mPicker; }
    int getPickerSlot() const noexcept { return mPickerSlot; }

private:
    class AncestorWatcher;

    void slotsChanged() override;
    void showRows();
    void openPicker(int macro);
    void closePicker();
    void targetChosen(const ControlAddress& address);
    void closePickerIfHidden();

    HostSlotsViewModel mViewModel;
    ConfirmFunction mConfirm;
    juce::Label mHeaderLabel;
    juce::TextButton mResetAllButton{"Reset All"};
    juce::Viewport mViewport;
    juce::Component mContent;
    std::vector<std::unique_ptr<SlotRow>> mRows;
    std::unique_ptr<MacroTargetPickerComponent> mPicker;
    std::vector<MacroTargetPickerModel::Candidate> mCandidates;
    int mPickerSlot = 0;
    std::unique_ptr<AncestorWatcher> mAncestorWatcher;

    JUCE_DECLARE_WEAK_REFERENCEABLE(HostSlotsPanel)
};
} // namespace ovra::ui
