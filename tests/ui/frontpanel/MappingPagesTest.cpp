// The MIDI mapping pages in the window, with the mapping side played by the test: the device
// list of save, load and clear, the load's choice between the saved mapping and a file, and the
// clear's prompt.
#include "ui/frontpanel/MenusRig.h"

#include "ui/UiWaits.h"

using namespace ovra::test;

namespace
{
struct ScriptedMappings
{
    explicit ScriptedMappings(ovra::ui::MasterControlComponent& panel)
    {
        panel.services.midi.attach(&services);
        services.script.listMidiDevices = [] { return juce::StringArray{"Pad Ctrl", "Keys 49"}; };
        services.script.runMidiMapping = [this](int verb, const juce::String& device)
        {
            runs.add(juce::String(verb) + " " + device);
            return (verb == 2 ? "Saved " : verb == 3 ? "Loaded " : "Cleared ") + device;
        };
        services.script.importMidiMappingFromFile = [this](const juce::String& device)
        { imports.add(device); };
    }

    // What the panel calls, as this script answers it.
    ovra::test::MidiScript services;
    juce::StringArray runs;
    juce::StringArray imports;
};

} // namespace

TEST(MappingPages, SaveLoadAndClearGoThroughTheDeviceList)
{
    MenusRig r;
    r.show();
    ScriptedMappings mappings(r.rig.panel);
    using Page = ovra::ui::MasterControlComponent::Page;

    // Save: the device list, the second device, and the mapping's answer on the LCD.
    r.clickRow(2, 1); // "2. Save Mapping"
    ASSERT_TRUE(r.rig.panel.isPageOpen(Page::mappingList));
    EXPECT_EQ(r.row(0).trimEnd(), "Save Mapping     1/2");
    EXPECT_EQ(r.row(1).trimEnd(), ">Pad Ctrl");
    EXPECT_EQ(r.row(2).trimEnd(), " Keys 49");
    r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber);
    EXPECT_EQ(r.row(0).trimEnd(), "Save Mapping     2/2");
    EXPECT_EQ(r.row(2).trimEnd(), ">Keys 49");
    r.clickDigit(9);
    EXPECT_EQ(mappings.runs, juce::StringArray("2 Keys 49"));
    EXPECT_FALSE(r.rig.panel.isPageOpen(Page::mappingList));
    EXPECT_TRUE(r.showsRow("Saved Keys 49"));
    ASSERT_TRUE(r.waitForThePage());

    // Load: the device, then the saved mapping or a file.
    r.clickRow(2, 2); // "3. Load Mapping"
    EXPECT_EQ(r.row(0).trimEnd(), "Load Mapping     1/2");
    r.clickDigit(9);
    ASSERT_TRUE(r.rig.panel.isPageOpen(Page::mappingList));
    EXPECT_EQ(r.row(0).trimEnd(), "Load From        1/2");
    EXPECT_EQ(r.row(1).trimEnd(), ">Saved mapping");
    EXPECT_EQ(r.row(2).trimEnd(), " From file...");
    r.clickDigit(9);
    EXPECT_EQ(mappings.runs[1], "3 Pad Ctrl");
    EXPECT_FALSE(r.rig.panel.isPageOpen(Page::mappingList));
    EXPECT_TRUE(r.showsRow("Loaded Pad Ctrl"));
    ASSERT_TRUE(r.waitForThePage());
    r.clickRow(2, 2);
    r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber);
    r.clickDigit(9);
    r.clickKey(ovra::ui::MasterControlComponent::rightKeyNumber);
    r.clickDigit(9);
    EXPECT_EQ(mappings.imports, juce::StringArray("Keys 49"));
    EXPECT_EQ(mappings.runs.size(), 2) << "a file is imported, not the saved mapping loaded";
    EXPECT_FALSE(r.rig.panel.isPageOpen(Page::mappingList));

    // Clear: the prompt names the device; yes clears its mapping.
    r.clickRow(2, 3); // "4. Clear Mapping"
    EXPECT_EQ(r.row(0).trimEnd(), "Clear Mapping    1/2");
    r.clickDigit(9);
    ASSERT_TRUE(r.rig.panel.isConfirmPromptOpen());
    EXPECT_TRUE(r.showsRow("Clear mapping?"));
    EXPECT_TRUE(r.showsRow("Pad Ctrl"));
    r.clickDigit(9);
    EXPECT_EQ(mappings.runs[2], "4 Pad Ctrl");
    EXPECT_TRUE(r.showsRow("Cleared Pad Ctrl"));
    ASSERT_TRUE(r.waitForThePage());

    // 0 leaves the list without a verb.
    r.clickRow(2, 1);
    ASSERT_TRUE(r.rig.panel.isPageOpen(Page::mappingList));
    r.clickDigit(0);
    EXPECT_FALSE(r.rig.panel.isPageOpen(Page::mappingList));
    EXPECT_EQ(mappings.runs.size(), 3);
}
