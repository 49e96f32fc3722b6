// The row pages: the engine page laid out by hand with its headers and "Advanced..." stages,
// and the pages that list every schema row of their section.
#include "ui/settings/SettingsView.h"

#include "model/Identifiers.h"
#include "processor/settings/SettingsSchema.h"
#include "ui/kit/SettingsHeadings.h"
#include "ui/kit/SettingsPageLook.h"

namespace ovra::ui
{
namespace
{
// One line of the engine page. Group 0 marks what lies outside the "Advanced..." parts, 1 the
// input stage's details and 2 the output stage's. The text of a row item must match a schema key
// exactly, because addDescriptorRow drops a key it can't find without a message.
struct EngineItem
{
    enum Kind
    {
        header,
        subHeader,
        row,
        advanced
    } kind;
    const char* text; // header title, row key
    bool indented;
    int group;
};

// The engine page from top to bottom.
const EngineItem engineItems[] = {
    {EngineItem::header, "Engine", false, 0},
    {EngineItem::row, "sp1200SampleRate", false, 0},
    {EngineItem::row, "sp1200Mode", false, 0},
    {EngineItem::row, "engineBitDepth", false, 0},
    {EngineItem::row, "sequencerGridPpq", false, 0},
    {EngineItem::row, "swingResolution", false, 0},
    {EngineItem::row, "lockPitchOnRecord", false, 0},
    {EngineItem::row, "loadStockSamplesOnStartup", false, 0},
    {EngineItem::row, "sp1200SevenBitPitch", false, 0},
    {EngineItem::row, "loopRepeats", false, 0},
    {EngineItem::row, "zeroCrossingSnapEnabled", false, 0},
    {EngineItem::row, "dcRemovalEnabled", false, 0},
    {EngineItem::header, "Export", false, 0},
    {EngineItem::row, "exportSampleRate", false, 0},
    {EngineItem::row, "exportBitDepth", false, 0},
    {EngineItem::row, "exportRealtimeCapture", false, 0},
    {EngineItem::row, "stemsExportMode", false, 0},
    {EngineItem::header, "Input Stage", false, 0},
    {EngineItem::row, "inputStageEnabled", false, 0},
    {EngineItem::advanced, nullptr, false, 0},
    {EngineItem::subHeader, "TL084 Op-Amp", false, 1},
    {EngineItem::row, "inputSaturationEnabled", true, 1},
    {EngineItem::row, "inputSlewEnabled", true, 1},
    {EngineItem::row, "inputPreampNoiseEnabled", true, 1},
    {EngineItem::row, "inputHfDroopEnabled", true, 1},
    {EngineItem::row, "inputPhaseInversionEnabled", true, 1},
    {EngineItem::subHeader, "Anti-Alias Filter", false, 1},
    {EngineItem::row, "inputAntiAliasEnabled", true, 1},
    {EngineItem::subHeader, "Sample & Hold", false, 1},
    {EngineItem::row, "sampleHoldEnabled", true, 1},
    {EngineItem::subHeader, "AD7541 SAR", false, 1},
    {EngineItem::row, "dacInlEnabled", true, 1},
    {EngineItem::row, "carryGlitchEnabled", true, 1},
    {EngineItem::row, "comparatorDitherEnabled", true, 1},
    {EngineItem::row, "settlingEnabled", true, 1},
    {EngineItem::subHeader, "Noise Floor", false, 1},
    {EngineItem::row, "noiseFloorEnabled", true, 1},
    {EngineItem::row, "clockBleedEnabled", true, 1},
    {EngineItem::header, "Output Stage", false, 0},
    {EngineItem::row, "outputStageEnabled", false, 0},
    {EngineItem::advanced, nullptr, false, 1},
    {EngineItem::subHeader, "TL084 Op-Amp", false, 2},
    {EngineItem::row, "outputSaturationEnabled", true, 2},
    {EngineItem::row, "outputSlewEnabled", true, 2},
    {EngineItem::subHeader, "Playback DACs", false, 2},
    {EngineItem::row, "outputDacInlEnabled", true, 2},
    {EngineItem::row, "outputVcaZipperEnabled", true, 2},
    {EngineItem::subHeader, "Mix Bus", false, 2},
    {EngineItem::row, "outputMixPhaseInvertEnabled", true, 2},
    {EngineItem::subHeader, "Voicing", false, 2},
    {EngineItem::row, "outputLowMidVoicingEnabled", true, 2},
    {EngineItem::row, "outputPresenceDipEnabled", true, 2},
    {EngineItem::header, "Routing", false, 0},
    {EngineItem::row, "routedChannelsStayInMain", false, 0},
    {EngineItem::row, "mixerStripOrder", false, 0},
};
} // namespace

// Builds the rows of one tab. Section 4 is handed to mAppearance, which must exist by then, and
// section 1 follows the engineItems table. The other sections take the schema's own order.
void SettingsView::buildTabPage(int section)
{
    if (section == 4)
    {
        mAppearance->build();
        return;
    }
    if (section != 1)
    {
        // The returned index is ignored here: these pages add no mLayout entries, so a row left
        // out with -1 needs no handling.
        for (const auto& descriptor : settingRowsForSection(section))
            renderDescriptorRow(descriptor);
        return;
    }
    for (const auto& item : engineItems)
    {
        switch (item.kind)
        {
            case EngineItem::header:
                addSectionHeader(item.text);
                break;
            case EngineItem::subHeader:
                addSubHeader(item.text, item.group);
                break;
            case EngineItem::row:
                addDescriptorRow(juce::Identifier(item.text), item.indented, item.group);
                break;
            case EngineItem::advanced:
                // For the advanced button the group field names its stage.
                buildEngineSections(item.group);
                break;
        }
    }
}

// Both kinds of header go into mHeaders, and the layout entry keeps the position there. The header
// must therefore be added before size() - 1 is read. Starting from an empty list, "Engine",
// "Export" and "Input Stage" get 0, 1 and 2, and the first "TL084 Op-Amp" sub-header gets 3.
void SettingsView::addSectionHeader(const juce::String& text)
{
    auto* header = new ui::SettingsSectionHeader(text);
    mPageContent.addAndMakeVisible(header);
    mHeaders.add(header);
    mLayout.push_back({settingsframe::sectionHeaderKind, mHeaders.size() - 1, false, 0});
}

void SettingsView::addSubHeader(const juce::String& text, int group)
{
    auto* header = new AppSubSectionHeader(text);
    mPageContent.addAndMakeVisible(header);
    mHeaders.add(header);
    mLayout.push_back({settingsframe::subHeaderKind, mHeaders.size() - 1, false, group});
}

// Adds the row and its place in the layout together. An unknown key or a row that doesn't belong
// in this build adds no layout entry, so the layout never points at a control that wasn't made.
void SettingsView::addDescriptorRow(const juce::Identifier& key, bool indented, int group)
{
    const auto* descriptor = findSettingDescriptor(key);
    if (descriptor == nullptr)
        return;
    const int index = renderDescriptorRow(*descriptor);
    if (index < 0)
        return;
    mLayout.push_back({settingsframe::settingRowKind, index, indented, group});
}

// Makes only the button. The rows behind it are the table items that follow, and their group is
// one higher than the stage given here: stage 0 comes before group 1, stage 1 before group 2.
void SettingsView::buildEngineSections(int stage)
{
    auto* button = new juce::TextButton("Advanced...");
    button->setColour(juce::TextButton::buttonColourId, juce::Colour(settingsSurfaceColour));
    button->setColour(juce::TextButton::textColourOffId, juce::Colour(settingsTextColour));
    button->setColour(juce::TextButton::textColourOnId, juce::Colour(settingsHighlightColour));
    button->setComponentID("settings.engine.advanced");
    mPageContent.addAndMakeVisible(button);
    mAdvancedButtons.add(button);
    // The button sits in group 0, like the stage's own header and switch, and not in the group of
    // the detail rows after it.
    mLayout.push_back({settingsframe::advancedButtonKind, mAdvancedButtons.size() - 1, false, 0});
    // Any stage but 0 maps to 1, so the index into mAdvancedShown is 0 or 1.
    const int flag = stage == 0 ? 0 : 1;
    // The button owns this callback, so the captured pointer lives as long as the callback can
    // run.
    button->onClick = [this, button, flag]
    {
        mAdvancedShown[flag] = !mAdvancedShown[flag];
        const juce::String text = mAdvancedShown[flag] ? "Advanced (hide)" : "Advanced...";
        if (button->getButtonText() != text)
            button->setButtonText(text);
        refreshRows();
        // Laying out again comes after the flag has changed, so that the new state of the stage
        // can take effect at once.
        resized();
    };
}
} // namespace ovra::ui
