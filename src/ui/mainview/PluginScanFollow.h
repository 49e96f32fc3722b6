#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace ovra
{
class PluginSettings;
class ScanController;
} // namespace ovra

namespace ovra::ui::mainview
{
// The plug-in scan a question started, followed in a notice line: that it runs, how far it is,
// and what it found. Message thread only.
class PluginScanFollow final : private juce::Timer
{
public:
    // Shows a text for a number of the toast's ticks.
    using Show = std::function<void(const juce::String& text, int ticks)>;

    PluginScanFollow(ScanController& scans, PluginSettings& settings, Show show);
    ~PluginScanFollow() override;

    // Follows the scan that runs until it ends. A scan that has already ended is told at once by
    // what it found; before any scan has run it does nothing.
    void follow();

private:
    void timerCallback() override;
    juce::String foundText() const;

    ScanController& mScans;
    PluginSettings& mSettings;
    Show mShow;
};
} // namespace ovra::ui::mainview
