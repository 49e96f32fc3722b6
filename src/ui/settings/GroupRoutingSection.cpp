// The audio page's group routing rows and their scrolling list.
#include "ui/settings/GroupRoutingSection.h"

#include "model/MixerGroups.h"
#include "processor/settings/OutputRouting.h"
#include "ui/kit/SettingsHeadings.h"
#include "ui/kit/SettingsPageLook.h"

namespace ovra::ui
{
namespace
{
// Cuts a strip off the top of the area, shortened to what is left: asking for 32 of a remaining 20
// yields 20 and leaves the area empty.
juce::Rectangle<int> takeRoutingTop(juce::Rectangle<int>& area, int height)
{
    return area.removeFromTop(juce::jlimit(0, juce::jmax(0, area.getHeight()), height));
}
} // namespace

GroupRoutingSection::GroupRoutingSection(IAudioOutputs& outputs)
    : mOutputs(outputs)
{
}

GroupRoutingSection::~GroupRoutingSection()
{
    destroy();
}

void GroupRoutingSection::destroy()
{
    // The viewport lets go of the content before the content is deleted. The rows go before their
    // parent, and since the members are reset this can run again from the destructor.
    if (mViewport != nullptr)
        mViewport->setViewedComponent(nullptr, false);
    mChoices.clear(true);
    mLabels.clear(true);
    mContent.reset();
    mViewport.reset();
    mHeader.reset();
}

// Expects a section that is not built, because rows are appended to the arrays: destroy() belongs
// between two builds.
void GroupRoutingSection::build(juce::Component& content)
{
    mHeader = std::make_unique<SettingsSectionHeader>("Group Routing");
    mHeader->setComponentID("settings.audio.group-routing");
    content.addAndMakeVisible(*mHeader);

    mViewport = std::make_unique<juce::Viewport>();
    mContent = std::make_unique<juce::Component>();
    // False keeps ownership with mContent, so the viewport must not delete it.
    mViewport->setViewedComponent(mContent.get(), false);
    mViewport->setScrollBarsShown(true, false, false, false);
    content.addAndMakeVisible(*mViewport);

    const auto groups = mOutputs.groupChannelList();
    const auto choices = mOutputs.outputChannelPairNames();
    if (choices.empty())
    {
        auto* label = new juce::Label({}, "No audio outputs available.");
        label->setColour(juce::Label::textColourId, juce::Colour(settingsDimTextColour));
        label->setFont(settingsFont(14.0f));
        mContent->addAndMakeVisible(label);
        // One label without any combo box is the state by which layout() recognises the note.
        mLabels.add(label);
        return;
    }
    for (const int g : groups)
        addGroupRow(g, choices);
}

// Adds a label and a combo box at the same index of their arrays, which layout() relies on to pair
// them. Group numbers count from 1 here, while the routing is addressed with g - 1.
void GroupRoutingSection::addGroupRow(int g, const std::vector<OutputChoice>& choices)
{
    auto& routing = mOutputs.getOutputRouting();
    auto* label = new juce::Label({}, MixerGroups::defaultName(g));
    label->setColour(juce::Label::textColourId, juce::Colour(settingsTextColour));
    label->setFont(settingsFont(14.0f));
    label->setComponentID("settings.audio.group-routing");
    mContent->addAndMakeVisible(label);
    mLabels.add(label);

    auto* choice = new juce::ComboBox();
    choice->setColour(juce::ComboBox::backgroundColourId, juce::Colour(settingsBackgroundColour));
    choice->setColour(juce::ComboBox::textColourId, juce::Colour(settingsTextColour));
    choice->setColour(juce::ComboBox::outlineColourId, juce::Colour(settingsAccentColour));
    // An empty name is skipped but keeps its id, so id - 1 remains the index into choices.
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].name.isNotEmpty())
            choice->addItem(choices[i].name, static_cast<int>(i) + 1);
    const int bus = routing.outputBusOf(g - 1, 0);
    const int width = routing.outputWidthOf(g - 1, 2);
    // When no choice has both the bus and the width of the routing, the first one is shown. It is
    // display only: the selection is set without notification, so the routing is not rewritten.
    int selected = 1;
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].bus == bus && choices[i].width == width)
        {
            selected = static_cast<int>(i) + 1;
            break;
        }
    choice->setSelectedId(selected, juce::dontSendNotification);
    choice->setComponentID("settings.audio.group-routing");
    // The choices are copied into the lambda because the vector belongs to build() and is gone by
    // the time the user picks something.
    choice->onChange = [this, choice, choices, g]
    {
        const int id = choice->getSelectedId();
        if (id < 1 || id > static_cast<int>(choices.size()))
            return;
        const auto& picked = choices[static_cast<size_t>(id - 1)];
        // The routing is updated before the push, so that the engine gets the new pair.
        mOutputs.getOutputRouting().setChannelOutput(g - 1, picked.bus, picked.width);
        mOutputs.pushOutputRoutingToEngine();
    };
    mContent->addAndMakeVisible(choice);
    mChoices.add(choice);
}

// Needs a built section, as the viewport and content are used unchecked;
// AudioDevicePanel::layout() asks isBuilt() first. The gaps and header take 72 pixels, and the
// list fills the rest.
void GroupRoutingSection::layout(juce::Rectangle<int>& area)
{
    takeRoutingTop(area, 24);
    if (mHeader != nullptr)
        mHeader->setBounds(takeRoutingTop(area, 32));
    takeRoutingTop(area, 16);
    mViewport->setBounds(area);
    // Read after the viewport has its bounds, since the visible width follows from them. The
    // minimum of 10 keeps W - 4 positive for the widths below.
    int W = mViewport->getMaximumVisibleWidth();
    if (W < 11)
        W = 10;
    if (mChoices.isEmpty() && mLabels.size() == 1)
    {
        mContent->setBounds(0, 0, W, 32);
        mLabels[0]->setBounds(2, 2, W - 4, 28);
        return;
    }
    mContent->setBounds(0, 0, W, juce::jmax(32 * mChoices.size(), 1));
    // With W = 300 the label gets 70 and the box 180, starting at x = 72. With W = 10 the label
    // takes all 6 pixels and the box gets 0.
    const int labelWidth = juce::jmin(W - 4, 70);
    const int choiceWidth = juce::jmin(W - 4 - labelWidth, 180);
    for (int j = 0; j < mChoices.size(); ++j)
    {
        if (j < mLabels.size())
            mLabels[j]->setBounds(2, 2 + 32 * j, labelWidth, 28);
        // Rows are 32 apart and 28 high, so the third (j = 2) sits at y = 66.
        mChoices[j]->setBounds(labelWidth + 2, 2 + 32 * j, choiceWidth, 28);
    }
}
} // namespace ovra::ui
