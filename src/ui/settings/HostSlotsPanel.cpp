/*
 * Wires the Macros page together and holds no mapping logic of its own. A row's Learn, Clear or
 * Default click goes straight to the view model, which rebuilds its rows and, if one changed,
 * calls slotsChanged, and that redraws them through showRows. Choose takes a longer path:
 * openPicker stores the slot and a list of candidates, the picker asks for a model built from that
 * list, and targetChosen sends the answer to the view model. The stored slot and candidates are
 * valid only while the picker is open, so closing it by whichever path clears both.
 */
#include "ui/settings/HostSlotsPanel.h"

#include "ui/kit/SettingsPageLook.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
constexpr uint32_t stripeColour = 0x59333333; // the surface colour at alpha 0x59

const char* const headerText = "Each Macro is a DAW automation lane. Choose a control from the list, or "
                               "Learn and touch it. Master Volume "
                               "and Swing are fixed host parameters. A DAW lane already in Read mode drives "
                               "the NEW target right after a "
                               "remap.";
const char* const resetConfirmation = "Reset all 64 Macros to the default map? (Undo restores them.)";

void styleLabel(juce::Label& label, const juce::String& text, uint32_t colour, float height)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(settingsPageFont(height));
    label.setColour(juce::Label::textColourId, juce::Colour(colour));
    // Neither the label nor its children take clicks, so the mouse reaches the component behind
    // the text.
    label.setInterceptsMouseClicks(false, false);
}

void styleButton(juce::TextButton& button)
{
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(settingsSurfaceColour));
    button.setColour(juce::TextButton::textColourOffId, juce::Colour(settingsTextColour));
    button.setColour(juce::TextButton::textColourOnId, juce::Colour(settingsTextColour));
}
} // namespace

//==============================================================================
// Listens to every ancestor of the panel, so that hiding any of them closes the picker.
class HostSlotsPanel::AncestorWatcher final : public juce::ComponentListener
{
public:
    explicit AncestorWatcher(HostSlotsPanel& panel)
        : mPanel(panel)
    {
    }

    ~AncestorWatcher() override { stopWatching(); }

    void attach()
    {
        // Dropping the old registrations first means that, after a move to another parent, no
        // ancestor of the former chain goes on reporting to this panel.
        stopWatching();
        for (auto* ancestor = mPanel.getParentComponent(); ancestor != nullptr;
             ancestor = ancestor->getParentComponent())
        {
            ancestor->addComponentListener(this);
            mWatched.emplace_back(ancestor);
        }
    }

    void componentVisibilityChanged(juce::Component&) override { mPanel.closePickerIfHidden(); }
    void componentParentHierarchyChanged(juce::Component&) override
    {
        // When an ancestor is itself moved, the chain above it may be a different one, so the list
        // is rebuilt before the visibility check.
        attach();
        mPanel.closePickerIfHidden();
    }

private:
    void stopWatching()
    {
        // An ancestor may be destroyed before the panel. Its SafePointer is then null and there is
        // nothing left to unregister from.
        for (auto& watched : mWatched)
            if (auto* component = watched.getComponent())
                component->removeComponentListener(this);
        mWatched.clear();
    }

    HostSlotsPanel& mPanel;
    std::vector<juce::Component::SafePointer<juce::Component>> mWatched;
};

//==============================================================================
HostSlotsPanel::SlotRow::SlotRow(HostSlotsViewModel& viewModel, int slot, std::function<void(int)> onChoose)
    : mViewModel(viewModel)
    , mSlot(slot)
    , mOnChoose(std::move(onChoose))
{
    const auto n = juce::String(slot);
    setName("MacroRow" + n);
    setComponentID("macros.slot#" + n);
    styleLabel(nameLabel, "Macro " + n, settingsTextColour, 14.0f);
    styleLabel(targetLabel, {}, settingsTextColour, 14.0f);
    styleLabel(detailLabel, {}, settingsDimTextColour, 12.0f);
    for (auto* label : {&nameLabel, &targetLabel, &detailLabel})
        addAndMakeVisible(*label);

    chooseButton.setComponentID("macros.choose#" + n);
    learnButton.setComponentID("macros.learn");
    clearButton.setComponentID("macros.clear");
    defaultButton.setComponentID("macros.default");
    for (auto* button : {&chooseButton, &learnButton, &clearButton, &defaultButton})
    {
        styleButton(*button);
        addAndMakeVisible(*button);
    }
    chooseButton.onClick = [this]
    {
        if (mOnChoose)
            mOnChoose(mSlot);
    };
    learnButton.onClick = [this] { mViewModel.learnSlot(mSlot); };
    clearButton.onClick = [this] { mViewModel.clearSlot(mSlot); };
    defaultButton.onClick = [this] { mViewModel.resetSlotToDefault(mSlot); };
}

// A missing target shows its stored address in the detail label, so the user can still tell what
// the Macro pointed to. A usable target without a label shows its address as the main text instead
// of a blank.
void HostSlotsPanel::SlotRow::showRow(const HostSlotsViewModel::Row& row)
{
    using State = HostSlotsViewModel::RowState;
    juce::String text = "Unmapped";
    uint32_t colour = settingsDimTextColour;
    if (row.state == State::missing)
    {
        text = "Missing";
        colour = settingsWarningColour;
    }
    else if (row.state == State::usable)
    {
        text = row.targetLabel.isNotEmpty() ? row.targetLabel : row.addressText;
        colour = settingsTextColour;
    }
    targetLabel.setText(text, juce::dontSendNotification);
    targetLabel.setColour(juce::Label::textColourId, juce::Colour(colour));
    detailLabel.setText(row.state == State::missing ? row.addressText : juce::String(),
                        juce::dontSendNotification);
    // A missing target still occupies the slot, so it can be cleared. Only an unmapped row has
    // nothing to clear.
    clearButton.setEnabled(row.state != State::unmapped);
    defaultButton.setEnabled(!row.isDefault);
}

void HostSlotsPanel::SlotRow::paint(juce::Graphics& g)
{
    if (mSlot % 2 == 0)
        g.fillAll(juce::Colour(stripeColour));
}

// Cuts the buttons from the right edge first and leaves the texts what remains. With an inner
// width of 468, each button gets 468 / 9 = 52, the same as the fixed width below that limit, so
// the size does not jump there. The buttons and gaps take 236 - 0 = 208 + 28 = 236, leaving 232,
// of which the name gets 58. From an inner width of 720 the buttons stay at 80.
void HostSlotsPanel::SlotRow::resized()
{
    auto inner = getLocalBounds().reduced(8, 6);
    const int b = inner.getWidth() >= 468 ? std::min(inner.getWidth() / 9, 80) : 52;
    // Never takes more than is left, so on a very narrow row the parts cut last shrink to zero
    // width.
    const auto takeRight = [&inner](int width)
    { return inner.removeFromRight(std::min(width, std::max(0, inner.getWidth()))); };
    defaultButton.setBounds(takeRight(b));
    takeRight(6);
    clearButton.setBounds(takeRight(b));
    takeRight(6);
    learnButton.setBounds(takeRight(b));
    takeRight(6);
    chooseButton.setBounds(takeRight(b));
    takeRight(10);
    nameLabel.setBounds(inner.removeFromLeft(std::min(inner.getWidth() / 4, 90)));
    // The layout depends on the detail text, so it must run again after showRow changes that text.
    // Without a detail, both labels may share the area because the empty one draws nothing.
    if (detailLabel.getText().isNotEmpty())
    {
        targetLabel.setBounds(inner.removeFromLeft(std::min(inner.getWidth() / 3, 80)));
        detailLabel.setBounds(inner);
    }
    else
    {
        targetLabel.setBounds(inner);
        detailLabel.setBounds(inner);
    }
}

//==============================================================================
HostSlotsPanel::HostSlotsPanel(HostSlotsServices services, ConfirmFunction confirm)
    : mViewModel(services)
    , mConfirm(std::move(confirm))
{
    mViewModel.onLearnStarted = [this]
    {
        if (onLearnStarted)
            onLearnStarted();
    };

    styleLabel(mHeaderLabel, headerText, settingsDimTextColour, 13.0f);
    mHeaderLabel.setJustificationType(juce::Justification::topLeft);
    addAndMakeVisible(mHeaderLabel);

    styleButton(mResetAllButton);
    mResetAllButton.setComponentID("macros.reset-all");
    mResetAllButton.onClick = [this]
    {
        // Without a confirm function the reset happens at once, with no question asked.
        if (!mConfirm)
        {
            mViewModel.resetAllToDefault();
            return;
        }
        // The answer may arrive after the panel has been destroyed. The weak reference is null by
        // then, and the confirmation does nothing.
        mConfirm(resetConfirmation,
                 [weak = juce::WeakReference<HostSlotsPanel>(this)]
                 {
                     if (auto* panel = weak.get())
                         panel->mViewModel.resetAllToDefault();
                 });
    };
    addAndMakeVisible(mResetAllButton);

    for (int n = 1; n <= 64; ++n)
    {
        auto row = std::make_unique<SlotRow>(mViewModel, n, [this](int macro) { openPicker(macro); });
        mContent.addAndMakeVisible(*row);
        mRows.push_back(std::move(row));
    }

    // The false keeps ownership with the panel: mContent is a member, and the viewport must not
    // delete it.
    mViewport.setViewedComponent(&mContent, false);
    mViewport.setScrollBarsShown(true, false);
    addAndMakeVisible(mViewport);

    // Added after the viewport so that it lies in front of the rows, and as a hidden child until
    // openPicker shows it.
    mPicker = std::make_unique<MacroTargetPickerComponent>();
    // Each query is answered from the candidates stored by openPicker, so typing does not read the
    // control registry again.
    mPicker->modelProvider = [this](const juce::String& query)
    { return mViewModel.buildPickerModel(mCandidates, query); };
    mPicker->onTargetChosen = [this](const ControlAddress& address) { targetChosen(address); };
    mPicker->onDismiss = [this] { closePicker(); };
    addChildComponent(*mPicker);

    // A panel under construction has no parent yet, so this finds nothing to watch.
    // parentHierarchyChanged attaches again once the panel is placed in a window.
    mAncestorWatcher = std::make_unique<AncestorWatcher>(*this);
    mAncestorWatcher->attach();
    mViewModel.addListener(this);
    // The view model built its rows before this panel became a listener, so no slotsChanged comes
    // for them and the first display is done by hand.
    showRows();
}

HostSlotsPanel::~HostSlotsPanel()
{
    mViewModel.removeListener(this);
    // mContent is declared after mViewport and so is destroyed before it; the viewport lets go of
    // it first.
    mViewport.setViewedComponent(nullptr, false);
}

void HostSlotsPanel::refreshSlots()
{
    mViewModel.refreshSlots();
}

void HostSlotsPanel::showRows()
{
    const auto& rows = mViewModel.rows();
    // Without a host slot table the view model has no rows, and the loop then leaves the row
    // components as they were built.
    for (size_t i = 0; i < mRows.size() && i < rows.size(); ++i)
    {
        mRows[i]->showRow(rows[i]);
        // The row's bounds have not changed, so JUCE would not call resized by itself, yet a
        // detail text may have appeared or gone.
        mRows[i]->resized();
    }
}

void HostSlotsPanel::slotsChanged()
{
    showRows();
}

// The right part, at most 120 wide, holds the reset button and the rest the header text. At a
// width of 300 that part is 100, the button is min(120, 200 / 3) = 66 wide and starts at 200 + 17
// = 217.
void HostSlotsPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int header = std::min(headerHeight, h);
    const int a = std::min(w / 3, 120);
    const int buttonWidth = std::min(120, (w - a) / 3);
    mResetAllButton.setBounds(w - a + (a - buttonWidth) / 2, (header - 36) / 2, buttonWidth, 36);
    mHeaderLabel.setBounds(0, 0, (w - a) - std::min(12, w - a), header);

    const int gap = std::min(6, h - header);
    mViewport.setBounds(0, header + gap, w, h - header - gap);
    // Leaves room for the vertical scroll bar, so that it does not cover the Default buttons. The
    // minimum of 10 keeps the width positive before the panel has a real size.
    const int contentWidth = std::max(10, w - mViewport.getScrollBarThickness());
    mContent.setSize(contentWidth, rowHeight * static_cast<int>(mRows.size()));
    for (size_t i = 0; i < mRows.size(); ++i)
        mRows[i]->setBounds(0, rowHeight * static_cast<int>(i), contentWidth, rowHeight);

    if (mPicker != nullptr)
        mPicker->setBounds(getLocalBounds());
}

void HostSlotsPanel::openPicker(int macro)
{
    if (macro < 1 || macro > 64 || mPicker == nullptr)
        return;
    // The slot and the candidates are set before the picker opens, because its model provider and
    // targetChosen read them.
    mPickerSlot = macro;
    mCandidates = mViewModel.pickerCandidates();
    mPicker->setBounds(getLocalBounds());
    mPicker->open("Macro " + juce::String(macro));
}

void HostSlotsPanel::closePicker()
{
    if (mPicker != nullptr)
        mPicker->setVisible(false);
    mPickerSlot = 0;
    mCandidates.clear();
}

void HostSlotsPanel::targetChosen(const ControlAddress& address)
{
    // Copied first, because closePicker sets mPickerSlot to 0, and mapSlot would refuse that
    // number.
    const int slot = mPickerSlot;
    closePicker();
    mViewModel.mapSlot(slot, address.scope, address.id);
}

// isVisible reads the picker's own flag, while isShowing also takes the panel's ancestors into
// account. JUCE calls visibilityChanged only on the component whose flag changed, so a hidden
// parent is noticed through the AncestorWatcher.
void HostSlotsPanel::closePickerIfHidden()
{
    if (mPicker != nullptr && mPicker->isVisible() && !isShowing())
        closePicker();
}

void HostSlotsPanel::visibilityChanged()
{
    closePickerIfHidden();
}

void HostSlotsPanel::parentHierarchyChanged()
{
    if (mAncestorWatcher != nullptr)
        mAncestorWatcher->attach();
    closePickerIfHidden();
}
} // namespace ovra::ui
