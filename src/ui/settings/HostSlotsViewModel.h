#pragma once

#include "ui/settings/HostSlotsServices.h"
#include "ui/settings/MacroTargetPickerModel.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace ovra::ui
{
// The model of the Macros page: the 64 host Macros as display rows, the controls a Macro may
// drive, the picker's searchable model, and the five edits of a Macro (map, clear, default,
// reset all, learn). Every edit but learning is one undoable step of the Macro mapping. The
// host slot table stays the one source of truth: the model keeps only the rows it last
// published, its listeners and its learn callback.
//
// Message thread only. Its owner calls refreshSlots whenever the table may have changed.
class HostSlotsViewModel
{
public:
    enum class RowState : int
    {
        unmapped = 0,
        usable = 1,
        missing = 2,
    };

    struct Row
    {
        int slot = 0;
        juce::String targetLabel;
        juce::String addressText;
        RowState state = RowState::unmapped;
        bool isDefault = false;

        bool operator==(const Row&) const = default;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void slotsChanged() = 0;
    };

    // Reads the table at once; nobody is told.
    explicit HostSlotsViewModel(HostSlotsServices services);

    HostSlotsViewModel(const HostSlotsViewModel&) = delete;
    HostSlotsViewModel& operator=(const HostSlotsViewModel&) = delete;

    // Called after a learn was started.
    std::function<void()> onLearnStarted;

    const std::vector<Row>& rows() const noexcept { return mRows; }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Rebuilds the rows; tells the listeners only when a row changed.
    void refreshSlots();

    // The registered controls a Macro may drive, in registry order.
    std::vector<MacroTargetPickerModel::Candidate> pickerCandidates() const;
    MacroTargetPickerModel buildPickerModel(const std::vector<MacroTargetPickerModel::Candidate>& candidates,
                                            const juce::String& query) const;

    // Each returns whether the edit was applied as one undo step.
    bool mapSlot(int slot, const juce::String& scope, const juce::String& id);
    bool clearSlot(int slot);
    bool resetSlotToDefault(int slot);
    bool resetAllToDefault();
    // Starts learning a Macro by touching a control on screen.
    void learnSlot(int slot);

private:
    std::vector<Row> buildRows() const;

    HostSlotsServices mServices;
    std::vector<Row> mRows;
    std::vector<Listener*> mListeners;
};
} // namespace ovra::ui
