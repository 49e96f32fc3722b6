/*
 * Holds the table of settings: each row gives a key its kind, default, section, scope and whether
 * a project carries it. The rows are built on the first call of settingsSchema, and the lookups
 * below read that one list. Row order counts: ProjectSettings::writeFromMachine writes in it,
 * settingRowsForSection returns rows in it, and findSettingDescriptor takes the first match.
 * projectChildForSection then names the child of the project's `settings` node that a section's
 * values go into.
 */
#include "processor/settings/SettingsSchema.h"

#include "model/Identifiers.h"

namespace ovra
{

namespace
{
// A new setting needs a row here with a key that no other row uses: findSettingDescriptor would
// never reach the second of two rows with one key, though settingRowsForSection would return it.
// The default becomes a juce::var that takes its type from the literal, `1` an int and `1.0` a
// double, so the literal has to be written in the type the setting should start with.
std::vector<SettingDescriptor> buildSchema()
{
    using K = SettingKind;
    using S = SettingSection;
    constexpr auto all = SettingScope::Everywhere;
    constexpr auto standalone = SettingScope::StandaloneOnly;
    constexpr auto plugin = SettingScope::PluginOnly;
    // Names for the carriedByProject argument. ProjectSettings::writeFromMachine copies `carried`
    // rows into a project and skips `own` ones.
    constexpr bool carried = true;
    constexpr bool own = false;
    // A var that holds a string without characters. A default-made var would be void, and
    // isString() would be false for it.
    const juce::var empty{juce::String()};

    // projectScoped is independent of carriedByProject: swingResolution sets it although its row
    // is `own`.
    auto row = [](const juce::Identifier& key, K kind, juce::var value, S section, SettingScope scope,
                  bool carriedByProject, bool projectScoped = false) {
        // Filled by position, so this order must follow what SettingDescriptor takes. It differs
        // from the lambda's own order, where scope comes before carriedByProject.
        return SettingDescriptor{key, kind, std::move(value), section, carriedByProject, scope, projectScoped};
    };
    // For on/off engine settings that apply everywhere and that a project carries. One that a
    // project does not carry needs a full row, as loadStockSamplesOnStartup has.
    auto engineFlag = [&](const juce::Identifier& key, bool value) {
        return row(key, K::Bool, value, S::Engine, all, carried);
    };

    // Rows of a section do not all stand together: sp1200Mode is an Engine row but comes after the
    // export rows of General. Code that wants one section must therefore test the section field,
    // not take a range of rows.
    return {
        row(ids::selectedInputDevice, K::String, empty, S::Audio, standalone, own),
        row(ids::selectedOutputDevice, K::String, empty, S::Audio, standalone, own),
        row(ids::mainOutputChannel, K::Int, 0, S::Audio, standalone, own),
        engineFlag(ids::inputStageEnabled, true),
        engineFlag(ids::inputSaturationEnabled, true),
        engineFlag(ids::inputSlewEnabled, true),
        engineFlag(ids::inputPreampNoiseEnabled, true),
        engineFlag(ids::inputHfDroopEnabled, true),
        engineFlag(ids::inputPhaseInversionEnabled, false),
        engineFlag(ids::inputAntiAliasEnabled, true),
        engineFlag(ids::sampleHoldEnabled, true),
        engineFlag(ids::dacInlEnabled, true),
        engineFlag(ids::carryGlitchEnabled, true),
        engineFlag(ids::comparatorDitherEnabled, true),
        engineFlag(ids::settlingEnabled, true),
        engineFlag(ids::noiseFloorEnabled, true),
        engineFlag(ids::clockBleedEnabled, true),
        engineFlag(ids::dcRemovalEnabled, true),
        engineFlag(ids::outputStageEnabled, true),
        engineFlag(ids::outputSaturationEnabled, true),
        engineFlag(ids::outputSlewEnabled, true),
        engineFlag(ids::outputDacInlEnabled, true),
        engineFlag(ids::outputVcaZipperEnabled, true),
        engineFlag(ids::outputMixPhaseInvertEnabled, false),
        engineFlag(ids::outputLowMidVoicingEnabled, true),
        engineFlag(ids::outputPresenceDipEnabled, true),
        engineFlag(ids::routedChannelsStayInMain, true),
        row(ids::sp1200SampleRate, K::Int, 26040, S::Engine, all, carried),
        engineFlag(ids::sp1200SevenBitPitch, true),
        row(ids::engineBitDepth, K::Int, 12, S::Engine, all, carried),
        engineFlag(ids::zeroCrossingSnapEnabled, true),
        row(ids::ppqResolution, K::Int, 960, S::Engine, all, carried),
        row(ids::sequencerGridPpq, K::Int, 24, S::Engine, all, carried),
        row(ids::loadStockSamplesOnStartup, K::Bool, true, S::Engine, all, own),
        row(ids::autoPreviewOnSelect, K::Bool, true, S::LibraryPreview, all, own),
        row(ids::previewGain, K::Double, 1.0, S::LibraryPreview, all, carried),
        row(ids::metronomeMode, K::Int, 1, S::Metronome, all, carried),
        row(ids::metronomeRate, K::Int, 1, S::Metronome, all, carried),
        row(ids::metronomeGain, K::Double, 0.5, S::Metronome, all, carried),
        row(ids::countInBars, K::Count, 1.0, S::Metronome, all, carried),
        row(ids::metronomeSound, K::String, "default", S::Metronome, all, carried),
        row(ids::midiTriggerMode, K::String, "bankRelative", S::Midi, all, carried),
        row(ids::midiOutputPadMapping, K::String, "absolute", S::Midi, all, own),
        row(ids::midiOutputDevice, K::String, empty, S::Midi, all, own),
        row(ids::midiClockSendEnabled, K::Bool, false, S::Midi, all, own),
        row(ids::midiClockSyncSource, K::String, "internal", S::Midi, all, own),
        row(ids::midiBacklightMappedButtons, K::Bool, true, S::Midi, all, own),
        row(ids::apcLedColor, K::String, "green", S::Midi, all, own),
        row(ids::theme, K::String, "dark", S::Appearance, all, carried),
        row(ids::uiScale, K::Double, 1.0, S::Appearance, all, carried),
        row(ids::lcdGlare, K::Bool, true, S::Appearance, all, own),
        // Single-precision values widened to double, not the doubles nearest to 0.122994 and 1.02.
        row(ids::lcdBgHue, K::Double, static_cast<double>(0.122994f), S::Appearance, all, own),
        row(ids::lcdBgSat, K::Double, static_cast<double>(1.02f), S::Appearance, all, own),
        row(ids::lcdTextColor, K::String, "ff020202", S::Appearance, all, own),
        row(ids::lcdInvert, K::Bool, false, S::Appearance, all, own),
        row(ids::machineBackground, K::String, "wood", S::Appearance, all, own),
        row(ids::machineTexture, K::String, "stock", S::Appearance, all, own),
        row(ids::buttonColor, K::String, empty, S::Appearance, all, own),
        row(ids::redButtonColor, K::String, empty, S::Appearance, all, own),
        row(ids::padColor, K::String, empty, S::Appearance, all, own),
        row(ids::lastOpenedProject, K::String, empty, S::General, standalone, own),
        row(ids::reopenLastProjectOnLaunch, K::Bool, true, S::General, standalone, own),
        row(ids::autosaveEnabled, K::Bool, true, S::General, all, own),
        row(ids::autosaveIntervalMinutes, K::Int, 2, S::General, all, own),
        row(ids::legacyScanDone, K::Bool, false, S::General, standalone, own),
        row(ids::exportSampleRate, K::Int, 44100, S::General, all, own),
        row(ids::exportBitDepth, K::Int, 24, S::General, all, own),
        row(ids::exportRealtimeCapture, K::Bool, true, S::General, all, own),
        row(ids::sp1200Mode, K::Int, 0, S::Engine, all, carried, true),
        row(ids::swingResolution, K::Int, 0, S::Engine, all, own, true),
        row(ids::lockPitchOnRecord, K::Bool, false, S::Engine, all, own),
        row(ids::reverseCrossfader, K::Bool, false, S::Turntable, all, own),
        row(ids::loopRepeats, K::Int, 7, S::Engine, all, own),
        row(ids::mixerDarkMode, K::Bool, false, S::Appearance, all, own),
        row(ids::stemsExportMode, K::Int, 0, S::General, all, own),
        row(ids::mixerStripOrder, K::Int, 0, S::Engine, all, own),
        row(ids::updateDismissedVersion, K::String, empty, S::General, all, own),
        row(ids::showShortcutHints, K::Bool, true, S::Appearance, all, own),
        row(ids::helpIntroSeen, K::Bool, false, S::General, all, own),
        row(ids::ovraFolderLocation, K::String, empty, S::General, all, own),
        row(ids::selectedInputChannels, K::String, empty, S::Audio, standalone, own),
        row(ids::pluginEditorWidth, K::Int, 0, S::General, plugin, own),
        row(ids::pluginEditorHeight, K::Int, 0, S::General, plugin, own),
        // The library panel's chosen width (0 while none was chosen) and its open nodes.
        row(ids::libraryPanelWidth, K::Int, 0, S::General, standalone, own),
        row(ids::libraryOpenNodes, K::String, empty, S::General, standalone, own),
    };
}
} // namespace

const std::vector<SettingDescriptor>& settingsSchema()
{
    // Built once, even if several threads make the first call together, and never changed
    // afterwards, so references and pointers to its rows stay valid until the program's statics
    // are destroyed.
    static const std::vector<SettingDescriptor> schema = buildSchema();
    return schema;
}

// Walks the rows from the top. Comparing two Identifiers compares pooled string pointers, not
// characters, so the walk is cheap. The result points into the static list and must not be
// deleted; it is null for a key without a row, which callers have to test for.
const SettingDescriptor* findSettingDescriptor(const juce::Identifier& key)
{
    for (const auto& descriptor : settingsSchema())
        if (descriptor.key == key)
            return &descriptor;
    return nullptr;
}

// Takes the section as the number behind the enum value. A number that no row's section has gives
// an empty list. The rows are copies, so changing them leaves the schema as it is.
std::vector<SettingDescriptor> settingRowsForSection(int section)
{
    std::vector<SettingDescriptor> rows;
    for (const auto& descriptor : settingsSchema())
        if (static_cast<int>(descriptor.section) == section)
            rows.push_back(descriptor);
    return rows;
}

// Eight sections share six children, so the mapping cannot be turned round: a value found in
// `engine` may belong to Engine or LibraryPreview, and only its descriptor tells which. The names
// are node types in the project tree; after a rename, a tree written earlier would still have its
// values under the old name.
juce::String projectChildForSection(SettingSection section)
{
    switch (section)
    {
    case SettingSection::Audio: return "audio";
    case SettingSection::Engine: return "engine";
    case SettingSection::Metronome: return "metronome";
    case SettingSection::Midi: return "midi";
    case SettingSection::Appearance: return "appearance";
    case SettingSection::General: return "general";
    // The one Turntable row, reverseCrossfader, is `own`, so writeFromMachine does not come
    // through here.
    case SettingSection::Turntable: return "general";
    case SettingSection::LibraryPreview: return "engine";
    }
    // Reached only with a value that has no case above, such as one cast from an int. With no
    // default label, a compiler can warn when a new section is given no child name.
    return {};
}

} // namespace ovra
