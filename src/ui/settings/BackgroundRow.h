#pragma once

#include "ui/kit/HelpTargetProvider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui
{
// One picture of a picker on the appearance page: its thumbnail and name, marked while it is
// the stored choice; a picture of the user's own shows a delete square at its right. A click
// selects it, a click on the square deletes it; a press dragged before its release does
// neither.
class BackgroundRow : public juce::Component, public HelpTargetProvider
{
public:
    BackgroundRow(juce::String id, juce::String name, bool isCustom, juce::Image thumbnail, juce::String deleteHelpId);

    std::function<void()> onSelect;
    std::function<void()> onDelete;

    void setSelected(bool selected);
    bool isSelected() const noexcept { return mSelected; }
    const juce::String& entryId() const noexcept { return mEntryId; }
    const juce::String& entryName() const noexcept { return mEntryName; }
    bool isCustom() const noexcept { return mIsCustom; }
    bool isHovered() const noexcept { return mHovered; }
    bool isDeleteHovered() const noexcept { return mDeleteHovered; }

    // The parts of a row of that size (empty delete square for a built-in picture).
    juce::Rectangle<int> deleteSquare() const;
    juce::Rectangle<int> thumbnailBox() const;
    juce::Rectangle<int> nameBox() const;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    HelpTarget helpTargetAt(juce::Point<int> point) const override;

private:
    juce::String mEntryId;
    juce::String mEntryName;
    bool mIsCustom = false;
    juce::Image mThumbnail;
    bool mSelected = false;
    bool mHovered = false;
    bool mDeleteHovered = false;
    juce::String mDeleteHelpId;
};
} // namespace ovra::ui
