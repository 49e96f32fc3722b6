#pragma once

#include "framework/overlays/KestrowLookSeam.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qoru::ui
{
// The thin strip that says a newer version can be downloaded: one line of text, an action
// button that opens the download page and a dismiss button. It knows nothing of versions: its
// host feeds it the text, shows, hides and places it, and turns the two clicks into actions.
class UpdateNoticeBar : public juce::Component
{
public:
    // The bar's buttons: the in-house look with its button texts always at 14 px.
    class NoticeLookAndFeel : public KestrowLookAndFeel
    {
    public:
        juce::Font getTextButtonFont(juce::TextButton&, int) override;
    };

    UpdateNoticeBar(std::function<void()> onDownload, std::function<void()> onDismiss);
    ~UpdateNoticeBar() override;

    void setMessage(const juce::String& text);
    // An empty text hides the action button.
    void setActionText(const juce::String& text);
    void setActionEnabled(bool enabled);
    void setDismissText(const juce::String& text);
    void setFocusRingEnabled(bool enabled);

    juce::Label& message() noexcept { return mMessage; }
    juce::TextButton& actionButton() noexcept { return mAction; }
    juce::TextButton& dismissButton() noexcept { return mDismiss; }

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void resized() override;

private:
    NoticeLookAndFeel mLookAndFeel;
    bool mFocusRing = false;
    std::function<void()> mOnDownload;
    std::function<void()> mOnDismiss;
    juce::Label mMessage;
    juce::TextButton mAction;
    juce::TextButton mDismiss;
};
} // namespace qoru::ui
