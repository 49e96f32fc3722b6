#pragma once

#include "processor/IAudioOutputs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace ovra::ui
{
class SettingsSectionHeader;

// The audio page's group routing: a header, then in a scrolling list one row per mixer group
// with the output pair it plays through (or a note that there are no outputs). A choice writes
// the routing and hands it to the engine at once. Message thread only.
class GroupRoutingSection
{
public:
    explicit GroupRoutingSection(IAudioOutputs& outputs);
    ~GroupRoutingSection();

    // Builds the section into the page's content; destroy() takes it down again.
    void build(juce::Component& content);
    void destroy();
    bool isBuilt() const noexcept { return mViewport != nullptr; }
    // Places the section at the top of the area left on the page, below a gap.
    void layout(juce::Rectangle<int>& area);

    SettingsSectionHeader* header() const noexcept { return mHeader.get(); }
    juce::Viewport* viewport() const noexcept { return mViewport.get(); }
    int rowCount() const noexcept { return mChoices.size(); }
    juce::Label* label(int index) const { return mLabels[index]; }
    juce::ComboBox* choice(int index) const { return mChoices[index]; }

private:
    void addGroupRow(int group, const std::vector<OutputChoice>& choices);

    IAudioOutputs& mOutputs;
    std::unique_ptr<SettingsSectionHeader> mHeader;
    std::unique_ptr<juce::Viewport> mViewport;
    std::unique_ptr<juce::Component> mContent;
    juce::OwnedArray<juce::Label> mLabels;
    juce::OwnedArray<juce::ComboBox> mChoices;
};
} // namespace ovra::ui
