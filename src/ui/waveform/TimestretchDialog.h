#pragma once

#include "dsp/TimeStretchEngine.h"
#include "ui/kit/ModalBox.h"
#include "ui/kit/SectionTitle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ovra::ui::waveform
{
// The overlay in which the user chooses how a pad is time-stretched: the method (Clean or
// S950), the new length in percent of the unstretched source (10..800), and for S950 the cycle
// length or Mono. It shows the pad's tempo against the project's and can sync one to the
// other. It computes nothing: Apply hands the settings to onApply. A box (ModalBox) laid over
// its owner: a dimmed backdrop and a 460 x 330 panel in the middle; it opens with the keyboard
// in the percentage, selected.
class TimestretchDialog : public ModalBox
{
public:
    // A toggle drawn as an outline in the accent colour; filled while selected.
    class OutlineButton : public juce::Button
    {
    public:
        explicit OutlineButton(const juce::String& text);
        void setSelected(bool selected);
        bool isSelected() const noexcept { return mSelected; }
        juce::Colour accent{0xff2796dd};

    protected:
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    private:
        bool mSelected = false;
    };

    TimestretchDialog();
    ~TimestretchDialog() override;

    std::function<void(TimeStretchEngine::Options)> onApply;
    // Called whenever the dialog closes (after Apply too).
    std::function<void()> onDismiss;
    // The project's tempo in BPM (0 or less: none).
    std::function<double()> projectBpm;

    // Shows the dialog with the pad's current settings and its source tempo (what Sync works
    // from). The information line reads the pad's tempo as its owner shows it (the source tempo
    // when not given), so that the two never read differently.
    void open(TimeStretchEngine::Options options, double sourceBpm, double shownBpm = -1.0);
    void refreshLabels();
    void selectMode(int mode);
    void selectMono(bool mono);
    void setPercent(double percent);
    double currentPercent() const;
    bool isPercentTextValid() const;
    void apply();
    void syncToProjectTempo();

    // What the information line reads now.
    juce::String infoText() const;
    bool isSyncClamped() const noexcept { return mSyncClamped; }
    int getMode() const noexcept { return mMode; }
    bool isMono() const noexcept { return mMono; }

    juce::Rectangle<int> getPanelBounds() const noexcept { return mPanelBounds; }
    juce::Rectangle<int> getCloseBounds() const noexcept { return mCloseBounds; }
    juce::Rectangle<int> getInfoBounds() const noexcept { return mInfoBounds; }

    OutlineButton& getCleanButton() noexcept { return mCleanButton; }
    OutlineButton& getS950Button() noexcept { return mS950Button; }
    OutlineButton& getPolyButton() noexcept { return mPolyButton; }
    OutlineButton& getMonoButton() noexcept { return mMonoButton; }
    juce::TextEditor& getPercentEditor() noexcept { return mPercentEditor; }
    juce::TextButton& getSyncButton() noexcept { return mSyncButton; }
    juce::TextButton& getHalfButton() noexcept { return mHalfButton; }
    juce::TextButton& getDoubleButton() noexcept { return mDoubleButton; }
    juce::TextButton& getApplyButton() noexcept { return mApplyButton; }
    juce::TextButton& getCancelButton() noexcept { return mCancelButton; }
    juce::Slider& getCycleSlider() noexcept { return mCycleSlider; }

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Return applies (closes when nothing changed), Escape cancels.
    void pressDefault() override;
    void pressCancel() override { dismiss(); }

private:
    juce::Component& keyboardHome() override { return mPercentEditor; }
    // Escape leaves the help mode first, while it is on.
    bool ownKeyPressed(const juce::KeyPress& key) override;
    void dismiss();
    void updateModeControls();
    void setCloseHovered(bool hovered);
    double knownProjectBpm() const;
    juce::String tagOf(int mode, double percent, double cycle, bool mono) const;

    std::unique_ptr<juce::LookAndFeel_V4> mLookAndFeel;
    SectionTitle mTitle{"Timestretch"};
    OutlineButton mCleanButton{"Clean"};
    OutlineButton mS950Button{"S950"};
    juce::TextEditor mPercentEditor;
    juce::TextButton mSyncButton{"Sync to BPM"};
    juce::TextButton mHalfButton{"/2"};
    juce::TextButton mDoubleButton{"x2"};
    juce::Slider mCycleSlider;
    OutlineButton mPolyButton{"Poly"};
    OutlineButton mMonoButton{"Mono"};
    juce::TextButton mApplyButton{"Apply"};
    juce::TextButton mCancelButton{"Cancel"};

    int mMode = 0;
    bool mMono = false;
    double mSourceBpm = 0.0;
    double mShownBpm = 0.0;
    double mOpenedPercent = 100.0;
    juce::String mOpenedTag;
    bool mSyncClamped = false;
    juce::Rectangle<int> mPanelBounds;
    juce::Rectangle<int> mCloseBounds;
    juce::Rectangle<int> mInfoBounds;
    bool mCloseHovered = false;
};
} // namespace ovra::ui::waveform
