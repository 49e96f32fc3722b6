// The main view's composition: its parts built over the processor's services and connected.
#include "ui/mainview/MachineViewWiring.h"

#include "engine/AudioEngine.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "padedit/UndoableSampleLoader.h"
#include "platform/SettingsFolder.h"
#include "processor/PluginProcessor.h"
#include "processor/Recorder.h"
#include "processor/settings/SettingsStore.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/EmbeddedPluginEditorOverlay.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/kit/SampleChooserStart.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/library/LibraryBrowserComponent.h"
#include "ui/mainview/DocumentController.h"
#include "ui/mainview/FaceServices.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/ProcessorPanelServices.h"
#include "ui/pads/PadGridServices.h"
#include "ui/padservices/PadPluginTarget.h"
#include "ui/plugins/PluginBrowserComponent.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <cstdint>

namespace ovra::ui::mainview
{
// The toast is looked up at each call, not when the function is made, so it can be handed out
// before buildNotices() has run; texts that come earlier are dropped. The parts are held by
// reference and must outlive the function.
std::function<void(const juce::String&)> MachineViewWiring::toastNotice(MachineViewParts& parts)
{
    return [&parts](const juce::String& text)
    {
        if (parts.toast != nullptr)
            parts.toast->show(text);
    };
}

void MachineViewWiring::connectMixCompare(MachineView& view, MachineViewParts& parts)
{
    view.mixCompare().onNotice = toastNotice(parts);
    // The caller's load step is passed in as a function, because the answer comes after this call
    // has returned. It runs on Load and is dropped on Cancel.
    view.mixCompare().confirmRemoval = [&view, &parts](const juce::String& text, std::function<void()> load)
    {
        // With no dialogs to ask through, the mix loads without a question.
        if (parts.dialogs == nullptr)
            return load();
        parts.dialogs->ask(ShellDialogs::Icon::question, "Load Mix", text,
                           // Loading removes what the text names: Return keeps it.
                           {ShellDialogs::Answer::destroying("Load"), ShellDialogs::Answer::only("Cancel")},
                           &view,
                           [safe = juce::WeakReference<MachineView>(&view), load](int choice)
                           {
                               // Choice 0 is the first answer of the list, Load. The view is held
                               // weakly, since it may close while the question is up.
                               if (safe != nullptr && choice == 0)
                                   load();
                           });
    };
}

// The folder is taken by value because an empty one is replaced by the default in the settings
// folder.
void MachineViewWiring::buildCatalogues(MachineViewParts& parts, juce::File texturesFolder)
{
    // This has to be settled first: the backgrounds folder below is found as a sibling of the
    // textures folder, so an empty path would lead both catalogues astray.
    if (texturesFolder == juce::File())
        texturesFolder = platform::settingsFolder().getChildFile(platform::texturesFolderName);
    // For a textures folder "data/a" the backgrounds are looked for in "data", under
    // backgroundsFolderName.
    parts.backgrounds = std::make_unique<appearance::ImageCatalogue>(
        appearance::makeBackgroundsCatalogue(texturesFolder.getSiblingFile(platform::backgroundsFolderName)));
    parts.textures = appearance::makeTexturesCatalogue(texturesFolder);
}

// Comes before connectHeader(), buildLauncher(), buildPads(), connectProcessorHooks(),
// connectAssign() and bindLcdLook(): they use the faceplate made here, and some the header,
// without testing for null.
void MachineViewWiring::buildMachine(MachineView& view, MachineViewParts& parts, PluginProcessor& processor)
{
    parts.machineArea.setComponentID("contentContainer");
    view.addAndMakeVisible(parts.machineArea);
    parts.header = std::make_unique<HeaderComponent>();
    parts.faceplate = std::make_unique<FaceplateComponent>(faceServices(processor));
    parts.footer = std::make_unique<FooterComponent>();
    // The three are children of the machine area and not of the view, so they move and scale with
    // it as one.
    parts.machineArea.addAndMakeVisible(*parts.header);
    parts.machineArea.addAndMakeVisible(*parts.faceplate);
    parts.machineArea.addAndMakeVisible(*parts.footer);

    auto& settings = processor.getSettingsStore();
    // The texture's id is read from the settings at each painting, so a changed setting shows at
    // the next repaint without new wiring. The result is false while there is no texture
    // catalogue.
    parts.faceplate->backgroundPainter = [&parts, &settings](juce::Graphics& g, juce::Rectangle<int> area)
    {
        if (parts.textures == nullptr)
            return false;
        const auto id = settings.get(ids::machineTexture).toString();
        return FaceTextureRenderer::render(g, area, *parts.textures, parts.textureCache, id);
    };
    // Built from the same catalogue and setting as the painter above, so that key and picture
    // speak of the same texture. Without a catalogue the key is 0.
    parts.faceplate->backgroundKey = [&parts, &settings]
    {
        if (parts.textures == nullptr)
            return std::uint64_t{0};
        const auto id = settings.get(ids::machineTexture).toString();
        return FaceTextureRenderer::layerKey(*parts.textures, id);
    };
}

// The callbacks hold plain references to the view and the face, so both must stay alive as long as
// the header can call them.
void MachineViewWiring::connectHeader(MachineView& view, MachineViewParts& parts)
{
    auto& header = *parts.header;
    header.onUndoClicked = [&view] { view.undo(); };
    header.onRedoClicked = [&view] { view.redo(); };
    header.helpButton.setViewModel(&view.getHelpModeViewModel());
    header.onViewsClicked = [&view] { view.showViewsMenu(); };
    // The reference to the face's top is taken now, so the faceplate must already exist and must
    // not be replaced while this callback is in use.
    header.onSegSongClicked = [&top = parts.faceplate->top()] { top.screenMode().toggleMode(); };
}

void MachineViewWiring::buildLauncher(MachineView& view, MachineViewParts& parts)
{
    parts.editorLauncher = std::make_unique<EditorLauncherComponent>();
    // The views menu calls this callback too, so replacing it changes both ways of opening a
    // screen.
    parts.editorLauncher->onEditorChosen = [&view](ovra::ui::ViewId screen)
    { view.openView(screen); };
    view.addAndMakeVisible(*parts.editorLauncher);

    // Upright, the numpad stands in the column beside the machine instead of over the face.
    auto& top = parts.faceplate->top();
    parts.numpadSlot.setComponentID("portraitNumpadSlot");
    // The slot itself lets clicks through to what lies behind it, while the numpad inside still
    // receives its own.
    parts.numpadSlot.setInterceptsMouseClicks(false, true);
    // A component has one parent at a time, so this takes the numpad out of any earlier one.
    // Ownership does not change: addChildComponent() does not take it, and it leaves the
    // visibility as it was.
    parts.numpadSlot.addChildComponent(top.portraitNumpad());
    // As a component listener the view hears when the numpad is shown, hidden, moved or resized.
    top.portraitNumpad().addComponentListener(&view);
    view.addChildComponent(parts.numpadSlot);
}

// Runs before buildPads(), which hands the library browser's pointer to the pad wiring. Outside
// the standalone program that pointer stays null.
void MachineViewWiring::buildSidePanels(MachineView& view, MachineViewParts& parts, PluginProcessor& processor)
{
    // A side panel's handle sets the panel's width, which holds from then on.
    const auto followWidthDrag = [&view](juce::Component& panel, int& width)
    {
        // The handler keeps references to the panel and to its width field in the parts, not
        // copies: a drag changes the very value the layout and the next opening use.
        return [&view, &panel, &width](int chosen)
        {
            width = chosen;
            // The mark is set before resized(), so the layout that follows already finds the width
            // as a chosen one.
            panel.getProperties().set(widthChosenProperty, true);
            view.resized();
        };
    };
    parts.pluginBrowser = std::make_unique<PluginBrowserComponent>(
        processor.getPluginSettings(), processor.getScanController(), processor.isStandalone());
    auto& pluginBrowser = *parts.pluginBrowser;
    pluginBrowser.onCloseRequested = [&view] { view.hidePluginBrowser(); };
    pluginBrowser.onResizeDrag = followWidthDrag(pluginBrowser, parts.pluginBrowserWidth);
    // Added hidden; showPluginBrowser() brings it up.
    view.addChildComponent(pluginBrowser);
    // Escape in a side panel's search field gives the keys back to the main view (the field's
    // own Escape is otherwise swallowed): the next Escape closes the panel.
    pluginBrowser.filterEditor().onEscapeKey = [&view] { view.grabFocusIfShowing(); };

    // The sample library belongs to the standalone program.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;
    auto& engine = processor.getEngine();
    // The engine is passed twice because it fills two of the browser's service places.
    parts.libraryBrowser = std::make_unique<LibraryBrowserComponent>(
        LibraryBrowserServices{processor.getLibraryStore(), processor.getLibraryImportService(),
                               processor.getPadManager(), processor.getSettingsStore(), engine, engine});
    auto& library = *parts.libraryBrowser;
    library.onClose = [&view] { view.hideLibraryBrowser(); };
    library.onResizeDrag = followWidthDrag(library, parts.libraryWidth);
    // The width its handle gave it in an earlier run holds as if it were just chosen.
    if (const int kept = library.storedWidth(); kept > 0)
    {
        // A stored width of 0 or less counts as none and leaves the default alone. A stored 320
        // makes the width 320 and marks it as chosen.
        parts.libraryWidth = kept;
        library.getProperties().set(widthChosenProperty, true);
    }
    view.addChildComponent(library);
    library.helpButton().setViewModel(&view.getHelpModeViewModel());
    library.searchBox().onEscapeKey = [&view] { view.grabFocusIfShowing(); };
    // What an import did is told on the machine too, where the user may be looking.
    library.onImportSummary = [&parts](const juce::String& summary)
    { parts.toast->show("Library: " + summary, 6000 / MainViewToast::tickMs); };
    // Toast times are counted in ticks. The summary above divides 6000 milliseconds by the tick
    // length, which at 50 ms a tick would give 120 ticks; a notice uses the toast's own time for
    // failures.
    library.onNotice = [&parts](const juce::String& notice)
    { parts.toast->show("Library: " + notice, MainViewToast::failureTicks); };
}

void MachineViewWiring::buildDialogs(MachineView& view, MachineViewParts& parts, PluginProcessor& processor)
{
    parts.renamePadDialog = std::make_unique<RenamePadDialog>();
    auto& rename = *parts.renamePadDialog;
    rename.onClosed = [&view, &rename]
    {
        // The callback set for one renaming is dropped when the dialog closes, so it cannot be run
        // for the next pad.
        rename.onRename = nullptr;
        view.grabFocusIfShowing();
    };
    view.addChildComponent(rename);
    parts.confirmDialog = std::make_unique<ConfirmDialog>();
    view.addChildComponent(*parts.confirmDialog);
    parts.copySwapDialog = std::make_unique<CopySwapPadDialog>();
    view.addChildComponent(*parts.copySwapDialog);
    parts.projectLoadDialog = std::make_unique<ProjectLoadDialog>();
    auto& document = processor.getProjectDocument();
    // The dialog fetches the progress itself, as a pair of done and total, so the loading document
    // need not know of it.
    parts.projectLoadDialog->state().progressSource = [&document]
    { return std::pair<int, int>(document.loadDone(), document.loadTotal()); };
    parts.projectLoadDialog->onDismissed = [&view, &parts]
    {
        view.grabFocusIfShowing();
        // The action is taken out and the field emptied before it runs. It thus runs once, and may
        // itself store a new action without that being wiped afterwards. The explicit nullptr is
        // needed because a moved-from std::function is in an unspecified state.
        auto action = std::move(parts.loadReportDismissedAction);
        parts.loadReportDismissedAction = nullptr;
        if (action)
            action();
    };
    view.addChildComponent(*parts.projectLoadDialog);
}

void MachineViewWiring::buildPads(MachineView& view, MachineViewParts& parts, PluginProcessor& processor)
{
    // The pads of the lower face: the processor's services, the context menu's verbs and the
    // rename dialog of this view.
    auto& padGrid = parts.faceplate->bottom().padGrid();
    parts.padWiring =
        std::make_unique<PadGridWiring>(padGridServices(processor), padPluginTarget(processor), &view);
    parts.padWiring->attach(padGrid);
    // Null outside the standalone program, and null as well if buildSidePanels() has not run yet.
    parts.padWiring->setLibraryBrowser(parts.libraryBrowser.get());
    parts.padWiring->verbs().onRename = [&view](int pad) { view.openPadRename(pad); };
    // Load Sound's chooser comes up inside the view's window, as every box.
    parts.padWiring->verbs().chooseAudioFile = [&parts](const juce::String& title,
                                                        const juce::String& patterns,
                                                        std::function<void(const juce::File&)> chosen)
    {
        // Without dialogs the request ends here and the chosen callback is not called.
        if (parts.dialogs != nullptr)
            parts.dialogs->chooseFile({title, sampleChooserStart(), patterns, false, false, false},
                                      std::move(chosen));
    };
    // Once a hosted effect is on the pad, the rack opens on that very instance.
    parts.padWiring->onHostedEffectAdded = [&view](int pad, int64_t instanceId)
    { view.openEffectsRackOnEffect(pad, instanceId); };
    // A toast: the reason is longer than a line of the LCD.
    parts.padWiring->onHostedEffectRefused = [&parts](const juce::String& reason)
    {
        if (parts.toast != nullptr)
            parts.toast->show(reason);
    };
    // A pad dropped on another asks first whether to copy or swap.
    padGrid.setPadTransferHandler([&view](int from, int to) { view.askCopyOrSwap(from, to); });
}

// The processor lives longer than its editor, so the hooks that reach the panel hold it through a
// SafePointer and do nothing once it is gone.
void MachineViewWiring::connectProcessorHooks(MachineViewParts& parts, PluginProcessor& processor)
{
    auto& document = processor.getProjectDocument();
    auto& panel = parts.faceplate->top().masterControl();
    // While the document is exporting, the edit history gets a veto. The question is asked anew
    // each time, so it ends with the export. Just the document is captured, not the view.
    processor.getEditHistory().setVeto([&document] { return document.isExporting(); });
    // One function serves two sources: the sample loader and the recorder each get a copy and show
    // the same message for 1.8 seconds.
    const auto memoryFull = [safePanel = juce::Component::SafePointer<MasterControlComponent>(&panel)]
    {
        if (safePanel != nullptr)
            safePanel->showLcdLinesTransient({"MEMORY FULL!"}, 1800);
    };
    processor.getSampleLoader().hooks.onMemoryFull = memoryFull;
    processor.getRecorder().onMemoryFull = memoryFull;
    processor.onMachineModeConformed =
        [safePanel = juce::Component::SafePointer<MasterControlComponent>(&panel)](int n)
    {
        if (safePanel == nullptr)
            return;
        // The count adds a third line just from 1 upwards: 0 gives two lines, 1 adds "1 PAD: DECAY
        // RESET" and 3 adds "3 PADS: DECAY RESET".
        juce::StringArray lines{"SP1200 MODE ON", "VALUES SNAPPED"};
        if (n >= 1)
            lines.add(juce::String(n) + (n == 1 ? " PAD: DECAY RESET" : " PADS: DECAY RESET"));
        safePanel->showLcdLinesTransient(lines, 2000);
    };
}

// The toast is added hidden and appears with its first text. Callbacks wired earlier find it
// through the parts when they are called.
void MachineViewWiring::buildNotices(MachineView& view, MachineViewParts& parts)
{
    parts.toast = std::make_unique<MainViewToast>();
    view.addChildComponent(*parts.toast);
    buildConnectPrompt(view, parts);
}

// Needs the faceplate, the launcher and the mixer desk already built, since none is tested for
// null. The turntable gets its controller separately, in attachTurntableTargets().
void MachineViewWiring::connectAssign(MachineViewParts& parts, PluginProcessor& processor)
{
    auto& assign = processor.getMidiAssignController();
    auto& top = parts.faceplate->top();
    parts.faceplate->bottom().setMidiAssignController(&assign);
    top.performance().setMidiAssignController(assign);
    top.programming().setMidiAssignController(assign);
    parts.editorLauncher->setControlRegistry(&processor.getControlRegistry());
    parts.editorLauncher->setMidiAssignController(&assign);
    parts.mixerDesk->setMidiAssignController(&assign);
}

// The values are matched by position, so their order must follow the declaration of
// MixStepServices. The closing callback holds the processor by reference and must not outlive it.
MixStepServices MachineViewWiring::mixStepServices(PluginProcessor& processor)
{
    return {processor.getStoredMixes(),
            processor.getPadManager(),
            processor.getSequencerState(),
            processor.getEffectsController(),
            processor.getMixerGroups(),
            processor.getMasterStrip(),
            processor.getEditHistory(),
            processor.getEngine(),
            [&processor] { processor.pushMixStateToEngine(false); }};
}

// Used by buildMachine() to construct the faceplate. Here too position decides, so a service added
// to the struct must be added at the same place in this list.
FaceServices MachineViewWiring::faceServices(PluginProcessor& processor)
{
    return {processor.getEngine(),
            processor.getPadManager(),
            processor.getSequencerState(),
            processor.getSongState(),
            processor.getStoredMixes(),
            processor.getEditHistory(),
            processor.getDerivedSamples(),
            processor.getEffectsController(),
            processor.getRecorder(),
            processor.getSampleLoader(),
            processor.getProjectDocument(),
            processor.getControlRegistry(),
            processor.getControlSurfaceBinder(),
            processor.getActivityWake(),
            processor,
            processor.getPerformanceMode(),
            processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone,
            [&processor](MasterControlComponent& panel) { ProcessorPanelServices::connect(panel, processor); }};
}

// Collects what the pad grid needs from the processor, again by position; neighbours of different
// types may not be swapped.
PadGridServices MachineViewWiring::padGridServices(PluginProcessor& processor)
{
    return {processor.getPadManager(),   processor.getEngine(),
            processor.getEditHistory(),  processor.getDerivedSamples(),
            processor.getSampleLoader(), processor.getSequencerState(),
            processor.getMixerGroups(),  processor.getEffectsController(),
            processor.getMidiRouter(),   processor.getPluginSettings(),
            processor.getLibraryStore(), processor.getLibraryImportService(),
            processor.getActivityWake(), processor.getRecorder()};
}

// The caller owns the new target; buildPads() passes it straight to the pad wiring. The processor
// is handed over by reference and must outlive it.
std::unique_ptr<IPadPluginTarget> MachineViewWiring::padPluginTarget(PluginProcessor& processor)
{
    return std::make_unique<ProcessorPadPluginTarget>(processor.getPadManager(), processor);
}

// Hands the LCD functions instead of values: each reads its setting when the LCD asks, so a change
// needs no new binding. The settings store is held by reference and must outlive the LCD.
void MachineViewWiring::bindLcdLook(MachineView& /*view*/, MachineViewParts& parts, PluginProcessor& processor)
{
    auto& panel = parts.faceplate->top().masterControl();
    auto& lcd = panel.lcd();
    auto& settings = processor.getSettingsStore();
    lcd.setGlareProvider([&settings] { return static_cast<bool>(settings.get(ids::lcdGlare)); });
    lcd.setInvertProvider([&settings] { return static_cast<bool>(settings.get(ids::lcdInvert)); });
    lcd.setBackgroundHueProvider(
        [&settings] { return static_cast<float>(static_cast<double>(settings.get(ids::lcdBgHue))); });
    lcd.setBackgroundSaturationProvider(
        [&settings] { return static_cast<float>(static_cast<double>(settings.get(ids::lcdBgSat))); });
    // The colour is kept as text and converted at each request by the settings view's own helper,
    // so the format is known in one place.
    lcd.setTextColourProvider(
        [&settings] { return SettingsView::lcdColourFromText(settings.get(ids::lcdTextColor).toString()); });
}
} // namespace ovra::ui::mainview
