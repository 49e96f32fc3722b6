#pragma once

#include "ui/kit/ModalBox.h"
#include "ui/kit/SectionTitle.h"
#include "ui/mainview/ProjectLoadReport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

namespace ovra::ui::mainview
{
// The card laid over the main view while a project loads or an import runs (working: subject,
// progress line and bar), then showing the outcome report until it is closed (report: title,
// scrolling lines and "OK"). It only displays: the view decides when it begins and what the
// report says. A box (ModalBox): every key comes to it while it shows (Return and Escape close
// the report), none reaches the machine behind it. Message thread only.
class ProjectLoadDialog : public ModalBox, private juce::Timer
{
public:
    static constexpr int pollMs = 33;
    static constexpr int rowHeight = 22;
    static constexpr juce::uint32 scrimColour = 0xC8000000;
    static constexpr juce::uint32 cardColour = 0xFF2A2A2A;
    static constexpr juce::uint32 textColour = 0xFFCCCCCC;
    static constexpr juce::uint32 accentColour = 0xFF2796DD;
    static constexpr juce::uint32 trackColour = 0xFF1A1A1A;

    struct LoadState
    {
        std::function<std::pair<int, int>()> progressSource;
        int phase = 0; // 0 hidden, 1 working, 2 report
        int kind = 0;  // 0 project load, 1 SP-1200 import, 2 legacy import
        juce::String subject;
        int done = 0;
        int total = 0;
        int step = 1;
        juce::String resultTitle;
        juce::StringArray lines;
    };

    class OutlineButton : public juce::Button
    {
    public:
        OutlineButton();
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    class ReportLines : public juce::Component
    {
    public:
        juce::StringArray lines;
        int rowsForLine(int index, int width) const;
        int totalRows(int width) const;
        void paint(juce::Graphics& g) override;
    };

    ProjectLoadDialog();
    ~ProjectLoadDialog() override;

    std::function<void()> onDismissed;

    void begin(int kind, const juce::String& subject);
    void showReport(ProjectLoadReport report);
    void refreshContent();
    void refreshAccessibleText();
    void dismiss();
    // Return and Escape: both close the report (a load under way goes on).
    void pressDefault() override { dismiss(); }
    void pressCancel() override { dismiss(); }
    // The view lets an import's dialog show before the import runs: the second step.
    void setImportStep(int step);

    LoadState& state() noexcept { return mState; }
    const LoadState& state() const noexcept { return mState; }
    bool isWorking() const noexcept { return isVisible() && mState.phase == 1; }
    juce::Rectangle<int> cardBounds() const noexcept { return mCard; }
    juce::Rectangle<int> progressBarBounds() const noexcept { return mBar; }
    juce::Viewport& viewport() noexcept { return mViewport; }
    ReportLines& reportLines() noexcept { return mLines; }
    juce::Button& okButton() noexcept { return mOk; }
    SectionTitle& title() noexcept { return mTitle; }

    static juce::Font dialogFont(float height);

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent&) override {}

private:
    juce::Component& keyboardHome() override { return *this; }
    void timerCallback() override;
    void showInFront();

    LoadState mState;
    SectionTitle mTitle{"Loading project"};
    OutlineButton mOk;
    ReportLines mLines;
    juce::Viewport mViewport;
    juce::Rectangle<int> mCard;
    juce::Rectangle<int> mSubjectLine;
    juce::Rectangle<int> mProgressLine;
    juce::Rectangle<int> mBar;
};

// The working dialog's progress line.
juce::String describeLoadProgress(const ProjectLoadDialog::LoadState& state);
} // namespace ovra::ui::mainview
