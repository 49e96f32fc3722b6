#pragma once

#include "ui/kit/FaceLabel.h"
#include "ui/kit/KnobComponent.h"
#include "ui/kit/LedButtonComponent.h"
#include "ui/kit/SectionTitle.h"
#include "ui/kit/StaticLayer.h"

#include "frontpanel/MenuNavigationManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class MidiAssignController;
}

namespace ovra::ui
{
// The on-screen list of the machine's four menus on the upper face: for each menu (set-up, disk,
// MIDI, sample) a section title, an LED button that opens or closes it and one clickable row per
// item, which opens the row's menu, highlights the item and chooses it at once; and the sample
// gain knob (the input gain of live sampling). It runs no verb itself: it drives the menu model,
// whose listeners perform the items, and follows it only to light the open menu's LED.
// Message thread only.
class MainMenusComponent : public juce::Component,
                           public frontpanel::MenuNavigationManager::Listener,
                           public ovra::ui::FaceLabelSource
{
public:
    // One row of a section; its text grows a little while the mouse is over it.
    class ClickableLabel : public juce::Component, public ovra::ui::FaceLabelSource, private juce::Timer
    {
    public:
        static constexpr float hoverScale = 1.15f;
        static constexpr float scaleStep = 0.04f;
        static constexpr int tickMs = 16;

        ClickableLabel(const juce::String& text, int section, int index, MainMenusComponent& owner);

        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseDown(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override {}
        void paint(juce::Graphics& g) override;
        // The row's text at rest (the hover grows it from there).
        std::vector<ovra::ui::FaceLabel> faceLabels() const override;
        // One step of the hover animation (the timer's tick).
        void timerCallback() override;

        const juce::String& text() const noexcept { return mText; }
        float scale() const noexcept { return mScale; }
        bool isAnimating() const { return isTimerRunning(); }

    private:
        juce::String mText;
        int mSection;
        int mIndex;
        MainMenusComponent& mOwner;
        float mScale = 1.0f;
        bool mHovered = false;
        ovra::ui::StaticLayer mLayer;
    };

    MainMenusComponent();
    ~MainMenusComponent() override;

    void setMenuNavigationManager(frontpanel::MenuNavigationManager* navigation);
    void setMidiAssignController(ovra::MidiAssignController& controller);
    void setPortraitLayout(bool portrait);
    void setLabelScale(bool large);

    // Called with the knob value truncated and divided by 64 whenever the knob changes.
    std::function<void(float)> onSampleGainChanged;

    LedButtonComponent& menuKey(int index) noexcept { return *mSectionButtons[static_cast<size_t>(index)]; }
    KnobComponent& sampleGainKnob() noexcept { return *mSampleGainKnob; }
    SectionTitle& sectionTitle(int section) noexcept { return *mTitles[static_cast<size_t>(section)]; }
    ClickableLabel& row(int section, int index)
    {
        return *mRows[static_cast<size_t>(section)][static_cast<size_t>(index)];
    }
    int rowCount(int section) const { return static_cast<int>(mRows[static_cast<size_t>(section)].size()); }
    // Where the knob's caption "Gain" is drawn.
    juce::Rectangle<int> gainCaptionArea() const;

    void menuChanged(frontpanel::MenuNavigationManager::MenuId menu) override;
    void highlightChanged(frontpanel::MenuNavigationManager::MenuId, int) override {}
    void submenuSelected(frontpanel::MenuNavigationManager::MenuId, int) override {}

    void paint(juce::Graphics& g) override;
    void resized() override;
    // The knob's caption.
    std::vector<ovra::ui::FaceLabel> faceLabels() const override;

private:
    void sectionButtonClicked(int section);
    void rowClicked(int section, int index);
    void applyTitleScale(float scale);
    void showRows(bool shown);

    SectionTitle mSetupTitle{"Setup"};
    SectionTitle mDiskTitle{"Disk"};
    SectionTitle mMidiTitle{"Midi"};
    SectionTitle mSampleTitle{"Sample"};
    std::array<SectionTitle*, 4> mTitles{&mSetupTitle, &mDiskTitle, &mMidiTitle, &mSampleTitle};
    std::array<std::unique_ptr<LedButtonComponent>, 4> mSectionButtons;
    std::array<juce::StringArray, 4> mItems;
    frontpanel::MenuNavigationManager* mMenuManager = nullptr;
    std::array<std::vector<std::unique_ptr<ClickableLabel>>, 4> mRows;
    bool mLargeLabels = false;
    bool mPortrait = false;
    std::unique_ptr<KnobComponent> mSampleGainKnob;
};
} // namespace ovra::ui
