/*
 * Works out whether the update bar shows and with which texts, and tells listeners when that
 * changes. The owner replaces info and calls refresh, which weighs it against the dismissed
 * version read through the options. Dismissing stores the version and refreshes again. The last
 * announced version is shared by all models, so a second one does not announce it again.
 */
#include "framework/feeds/UpdateNoticeViewModel.h"

#include "framework/feeds/SemanticVersion.h"

namespace qoru::update
{
namespace
{
// The version announced last in this run, shared by every model.
juce::String& lastAnnouncedVersion()
{
    static juce::String version;
    return version;
}
} // namespace

UpdateNoticeViewModel::UpdateNoticeViewModel(Options options)
    : mOptions(std::move(options))
{
    refresh();
}

void UpdateNoticeViewModel::refresh()
{
    bool visible = false;
    juce::String text;
    juce::String button;
    juce::String link;

    if (!mOptions.suppressed && info.available && !info.version.empty())
    {
        const auto dismissed =
            mOptions.readDismissedVersion ? mOptions.readDismissedVersion() : juce::String();
        if (const auto announced = parseVersion(info.version); announced.valid)
        {
            const auto old = parseVersion(dismissed.toStdString());
            // A dismissed text that does not parse hides nothing. After dismissing 1.4.0, both
            // 1.4.0 and 1.3.9 stay hidden and 1.4.1 shows.
            visible = dismissed.isEmpty() || !old.valid || compareVersions(announced, old) > 0;
        }
        if (visible)
        {
            text = "Ovra " + juce::String(info.version) + " is available.";
            button = "Download";
            link = mOptions.downloadUrl;
        }
    }

    // Listeners hear only of real changes, and the fields are set before the calls so that they
    // read the new state.
    if (visible == mVisible && text == mText && button == mButtonText && link == mLink)
        return;
    mVisible = visible;
    mText = text;
    mButtonText = button;
    mLink = link;
    // A listener removed by an earlier one's call is skipped.
    const auto listeners = mListeners.getListeners();
    for (auto* listener : listeners)
        if (mListeners.contains(listener))
            listener->updateNoticeChanged();
}

void UpdateNoticeViewModel::dismiss()
{
    // Storing comes before refresh, which reads the dismissed version back and hides the bar
    // because of it.
    if (mVisible && mOptions.storeDismissedVersion)
        mOptions.storeDismissedVersion(juce::String(info.version));
    refresh();
}

bool UpdateNoticeViewModel::hasUnannouncedNotice() const
{
    return mVisible && juce::String(info.version) != lastAnnouncedVersion();
}

void UpdateNoticeViewModel::markAnnounced()
{
    // A hidden notice is not marked, so it can still be announced once it shows.
    if (mVisible)
        lastAnnouncedVersion() = juce::String(info.version);
}

juce::String joinUrl(const juce::String& base, const juce::String& path)
{
    auto trimmed = base.trim();
    while (trimmed.endsWithChar('/'))
        trimmed = trimmed.dropLastCharacters(1);
    // The path must bring its own leading slash, since the base has lost its slashes.
    return trimmed.isEmpty() ? juce::String() : trimmed + path;
}
} // namespace qoru::update
