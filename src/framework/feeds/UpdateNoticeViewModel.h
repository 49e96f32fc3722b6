#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <string>

namespace qoru::update
{
// What the update check found.
struct UpdateInfo
{
    bool available = false;
    std::string version;
    std::string url;
};

// The state of the slim "a newer release exists" bar: whether it shows, its sentence, its
// button and the address the button opens. It hides the notice for a version the user
// dismissed (kept by the owner's functions) and remembers, for the whole run, which version
// was announced to assistive technology already. Message thread only.
class UpdateNoticeViewModel
{
public:
    struct Options
    {
        bool suppressed = false;
        std::function<juce::String()> readDismissedVersion;
        std::function<void(const juce::String&)> storeDismissedVersion;
        juce::String downloadUrl;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void updateNoticeChanged() = 0;
    };

    explicit UpdateNoticeViewModel(Options options);

    // The update check's latest result; call refresh after replacing it.
    UpdateInfo info;

    void refresh();
    void dismiss();
    bool hasUnannouncedNotice() const;
    void markAnnounced();

    bool isVisible() const { return mVisible; }
    const juce::String& text() const { return mText; }
    const juce::String& buttonText() const { return mButtonText; }
    const juce::String& link() const { return mLink; }

    void addListener(Listener* listener) { mListeners.add(listener); }
    void removeListener(Listener* listener) { mListeners.remove(listener); }

private:
    Options mOptions;
    bool mVisible = false;
    juce::String mText;
    juce::String mButtonText;
    juce::String mLink;
    juce::ListenerList<Listener> mListeners;
};

// `base` without surrounding blanks and trailing slashes, followed by `path`; empty when
// nothing is left of the base.
juce::String joinUrl(const juce::String& base, const juce::String& path);
} // namespace qoru::update
