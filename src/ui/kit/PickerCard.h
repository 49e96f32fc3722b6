#pragma once

#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/ModalBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui
{
// The frame every overlay picker shares: a box (ModalBox) with a dimmed backdrop over its
// owner, a centred card and a close button on the card. A press on the close button or beside
// the card, and Escape, report the dismissal (the owner hides the picker); over the close
// button the help target is "view.close". The picker lays out the card and the button, writing
// their bounds here, and paints both. Message thread only.
class PickerCard : public ModalBox, public HelpTargetProvider
{
public:
    // The owner's member; may stay empty.
    std::function<void()> onDismiss;

    juce::Rectangle<int> getCloseBounds() const noexcept { return mClose; }

    void mouseDown(const juce::MouseEvent& event) override;
    HelpTarget helpTargetAt(juce::Point<int> point) const override;

    void pressCancel() override;

protected:
    explicit PickerCard(BoxKind kind);

    juce::Rectangle<int> mCard;
    juce::Rectangle<int> mClose;
};
} // namespace ovra::ui
