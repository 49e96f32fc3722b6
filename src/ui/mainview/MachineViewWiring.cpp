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
#include "ui/face/FaceServices.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/library/LibraryBrowserComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/ShellDialogs.h"
#include "ui/pads/PadGridServices.h"
#include "ui/pads/PadPluginTarget.h"
#include "ui/plugins/PluginBrowserComponent.h"
#include "ui/waveform/WaveformEditorComponent.h"

#include <cstdint>

namespace ovra::ui::mainview
{
void MachineViewWiring::connect(MachineView& view, PluginProcessor& processor, juce::File texturesFolder)
{
    view.mMixCompare.onNotice = [&view](const juce::String& text)
    {
        if (view.mToast != nullptr)
            view.mToast->show(text);
    };
    view.mMixCompare.confirmRemoval = [&view](const juce::String& text, std::function<void()> load)
    {
        if (view.mDialogs == nullptr)
            return load();
        view.mDialogs->ask(ShellDialogs::Icon::question, "Load Mix", text, {"Load", "Cancel"}, nullptr,
                           [safe = juce::WeakReference<MachineView>(&view), load](int choice)
                           {
                               if (safe != nullptr && choice == 0)
                                   load();
                           });
    };
    // The machine colours come first: every image the face draws is tinted by then.
    view.applyColourOverrides();
    if (texturesFolder == juce::File())
        texturesFolder = platform::settingsFolder().getChildFile(platform::texturesFolderName);
    view.mBackgrounds = std::make_unique<appearance::ImageCatalogue>(
        appearance::makeBackgroundsCatalogue(texturesFolder.getSiblingFile(platform::backgroundsFolderName)));
    view.mTextures = appearance::makeTexturesCatalogue(texturesFolder);

    view.mMachineArea.setComponentID("contentContainer");
    view.addAndMakeVisible(view.mMachineArea);
    view.mHeader = std::make_unique<HeaderComponent>();
    view.mFaceplate = std::make_unique<FaceplateComponent>(faceServices(processor));
    view.mFooter = std::make_unique<FooterComponent>();
    view.mMachineArea.addAndMakeVisible(*view.mHeader);
    view.mMachineArea.addAndMakeVisible(*view.mFaceplate);
    view.mMachineArea.addAndMakeVisible(*view.mFooter);

    auto& settings = processor.getSettingsStore();
    view.mFaceplate->backgroundPainter = [&view, &settings](juce::Graphics& g, juce::Rectangle<int> area)
    {
        if (view.mTextures == nullptr)
            return false;
        const auto id = settings.get(ids::machineTexture).toString();
        return FaceTextureRenderer::render(g, area, *view.mTextures, view.mTextureCache, id);
    };
    view.mFaceplate->backgroundKey = [&view, &settings]
    {
        if (view.mTextures == nullptr)
            return std::uint64_t{0};
        const auto id = settings.get(ids::machineTexture).toString();
        return FaceTextureRenderer::layerKey(*view.mTextures, id);
    };

    auto& header = *view.mHeader;
    header.onUndoClicked = [&view] { view.undo(); };
    header.onRedoClicked = [&view] { view.redo(); };
    header.helpButton.setViewModel(&view.mHelpMode);
    header.onViewsClicked = [&view] { view.showViewsMenu(); };
    view.mEditHistory->addChangeListener(&view);
    processor.getEngine().addChangeListener(&view);
    view.refreshUndoRedoButtons();

    auto& top = view.mFaceplate->top();
    top.screenMode().addListener(&view);
    header.onSegSongClicked = [&top] { top.screenMode().toggleMode(); };
    view.modeChanged(top.screenMode().mode);

    view.mEditorLauncher = std::make_unique<EditorLauncherComponent>();
    view.mEditorLauncher->onEditorChosen = [&view](EditorLauncherComponent::Editor editor)
    { view.openView(viewForLauncherEntry(static_cast<int>(editor))); };
    view.addAndMakeVisible(*view.mEditorLauncher);

    // Upright, the numpad stands in the column beside the machine instead of over the face.
    view.mNumpadSlot.setComponentID("portraitNumpadSlot");
    view.mNumpadSlot.setInterceptsMouseClicks(false, true);
    view.mNumpadSlot.addChildComponent(top.portraitNumpad());
    top.portraitNumpad().addComponentListener(&view);
    view.addChildComponent(view.mNumpadSlot);

    // A side panel's handle sets the panel's width, which holds from then on.
    const auto followWidthDrag = [&view](juce::Component& panel, int& width)
    {
        return [&view, &panel, &width](int chosen)
        {
            width = chosen;
            panel.getProperties().set(widthChosenProperty, true);
            view.resized();
        };
    };
    view.mPluginBrowser = std::make_unique<PluginBrowserComponent>(
        processor.getPluginSettings(), processor.getScanController(), processor.isStandalone());
    auto& pluginBrowser = *view.mPluginBrowser;
    pluginBrowser.onCloseRequested = [&view] { view.hidePluginBrowser(); };
    pluginBrowser.onResizeDrag = followWidthDrag(pluginBrowser, view.mPluginBrowserWidth);
    view.addChildComponent(pluginBrowser);
    // Escape in a side panel's search field gives the keys back to the main view (the field's
    // own Escape is otherwise swallowed): the next Escape closes the panel.
    pluginBrowser.filterEditor().onEscapeKey = [&view] { view.grabFocusIfShowing(); };

    // The sample library belongs to the standalone program.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        auto& engine = processor.getEngine();
        view.mLibraryBrowser = std::make_unique<LibraryBrowserComponent>(
            LibraryBrowserServices{processor.getLibraryStore(), processor.getLibraryImportService(),
                                   processor.getPadManager(), processor.getSettingsStore(), engine, engine});
        auto& library = *view.mLibraryBrowser;
        library.onClose = [&view] { view.hideLibraryBrowser(); };
        library.onResizeDrag = followWidthDrag(library, view.mLibraryWidth);
        // The width its handle gave it in an earlier run holds as if it were just chosen.
        if (const int kept = library.storedWidth(); kept > 0)
        {
            view.mLibraryWidth = kept;
            library.getProperties().set(widthChosenProperty, true);
        }
        view.addChildComponent(library);
        library.helpButton().setViewModel(&view.mHelpMode);
        library.searchBox().onEscapeKey = [&view] { view.grabFocusIfShowing(); };
        // What an import did is told on the machine too, where the user may be looking.
        library.onImportSummary = [&view](const juce::String& summary)
        { view.mToast->show("Library: " + summary, 6000 / MainViewToast::tickMs); };
    }

    view.mRenamePadDialog = std::make_unique<RenamePadDialog>();
    auto& rename = *view.mRenamePadDialog;
    rename.onClosed = [&view, &rename]
    {
        rename.onRename = nullptr;
        view.grabFocusIfShowing();
    };
    view.addChildComponent(rename);
    view.mConfirmDialog = std::make_unique<ConfirmDialog>();
    view.addChildComponent(*view.mConfirmDialog);
    view.mCopySwapDialog = std::make_unique<CopySwapPadDialog>();
    view.addChildComponent(*view.mCopySwapDialog);
    view.mProjectLoadDialog = std::make_unique<ProjectLoadDialog>();
    auto& document = processor.getProjectDocument();
    view.mProjectLoadDialog->state().progressSource = [&document]
    { return std::pair<int, int>(document.loadDone(), document.loadTotal()); };
    view.mProjectLoadDialog->onDismissed = [&view]
    {
        view.grabFocusIfShowing();
        auto action = std::move(view.mLoadReportDismissedAction);
        view.mLoadReportDismissedAction = nullptr;
        if (action)
            action();
    };
    view.addChildComponent(*view.mProjectLoadDialog);

    // The pads of the lower face: the processor's services, the context menu's verbs and the
    // rename dialog of this view.
    auto& padGrid = view.mFaceplate->bottom().padGrid();
    view.mPadWiring =
        std::make_unique<PadGridWiring>(padGridServices(processor), padPluginTarget(processor), &view);
    view.mPadWiring->attach(padGrid);
    view.mPadWiring->setLibraryBrowser(view.mLibraryBrowser.get());
    view.mPadWiring->verbs().onRename = [&view](int pad) { view.openPadRename(pad); };
    view.mPadWiring->onHostedEffectAdded = [&view](int pad, int64_t instanceId)
    { view.openEffectsRackOnEffect(pad, instanceId); };
    // A pad dropped on another asks first whether to copy or swap.
    padGrid.setPadTransferHandler([&view](int from, int to) { view.askCopyOrSwap(from, to); });

    bindLcdLook(view, processor);
    auto& panel = top.masterControl();
    panel.services.sequence.getSp1200Mode = [&view] { return view.sp1200ModeInForce(); };
    panel.services.sequence.setSp1200Mode = [&view](int mode) { view.requestSp1200Mode(mode); };
    view.wireProgrammingPanel(panel);
    view.buildEffectsRack();
    view.buildPluginViews();
    view.wirePadInstruments(panel);
    // The pads' context menu is served by the programming panel: its questions on the LCD, its
    // pad verbs reaching this view's dialogs and services.
    padGrid.attachContextActions(&panel);

    // Hooks on objects that outlive the view capture the document, never the view, and
    // disconnect empties them.
    document.addListener(&view);
    view.mEditHistory->setVeto([&document] { return document.isExporting(); });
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
        juce::StringArray lines{"SP1200 MODE ON", "VALUES SNAPPED"};
        if (n >= 1)
            lines.add(juce::String(n) + (n == 1 ? " PAD: DECAY RESET" : " PADS: DECAY RESET"));
        safePanel->showLcdLinesTransient(lines, 2000);
    };

    view.mToast = std::make_unique<MainViewToast>();
    view.addChildComponent(*view.mToast);
    buildConnectPrompt(view);
    view.buildMidiDialogs();
    buildMixerDesk(view, processor);
    buildTurntable(view, processor);
    buildSongViews(view, processor);

    // The assign controller's results show as notices; the face's controls, its pads and the
    // launcher take part in assign mode.
    auto& assign = processor.getMidiAssignController();
    assign.addListener(&view);
    view.mFaceplate->bottom().setMidiAssignController(&assign);
    top.performance().setMidiAssignController(assign);
    top.programming().setMidiAssignController(assign);
    view.mEditorLauncher->setControlRegistry(&processor.getControlRegistry());
    view.mEditorLauncher->setMidiAssignController(&assign);
    view.mMixerDesk->setMidiAssignController(&assign);
    view.attachTurntableTargets();
    view.attachSongViewTargets();
    view.attachDeskTargets();
    buildWaveformEditor(view, processor);
    buildDrumGridEditor(view, processor);
    buildResampleService(view, processor);
    view.buildSettingsView();
    header.onSettingsClicked = [&view] { view.showSettings(); };
    // The settings gears offer the settings screen only once it exists.

    view.raiseAssignOverlay();
    view.setMixKnobFromEngineGain();
    // Pads played before the view existed do not move the selection.
    view.mEngineCounterSnapshot = view.livePressSerial();
    view.startTimer(MachineView::timerMs);
    view.mDutyTick.attach(&processor.getActivityWake());
    view.refreshSidePanels();
}

void MachineViewWiring::disconnect(MachineView& view, PluginProcessor& processor)
{
    view.setLookAndFeel(nullptr);
    view.mDutyTick.attach(nullptr);
    view.stopTimer();
    // The engine outlives the view: its release notice must not reach it.
    processor.getEngine().setReleaseHook({});
    processor.getMidiAssignController().removeListener(&view);
    processor.getProjectDocument().removeListener(&view);
    view.mEditHistory->setVeto({});
    view.mEditHistory->removeChangeListener(&view);
    processor.getEngine().removeChangeListener(&view);
    processor.onMachineModeConformed = nullptr;
    processor.getSampleLoader().hooks.onMemoryFull = nullptr;
    processor.getRecorder().onMemoryFull = nullptr;
    view.mFaceplate->top().screenMode().removeListener(&view);
    view.mFaceplate->top().portraitNumpad().removeComponentListener(&view);
    view.mFaceplate->backgroundPainter = nullptr;
    view.mFaceplate->backgroundKey = nullptr;
    view.mMixerDesk->removeComponentListener(&view);
    view.mSettingsView->removeComponentListener(&view);
    view.mWaveformEditor->removeComponentListener(&view);
    view.mResampleService->editor = nullptr;
    view.mPluginEditorOverlay->removeComponentListener(&view);
    view.mEffectPicker->removeComponentListener(&view);
    view.mEffectsRack->removeComponentListener(&view);
    view.tearDownTurntable();
    view.tearDownSongViews();
}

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
            processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone,
            [&processor](MasterControlComponent& panel) { panel.setProcessor(&processor); }};
}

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

std::unique_ptr<IPadPluginTarget> MachineViewWiring::padPluginTarget(PluginProcessor& processor)
{
    return std::make_unique<ProcessorPadPluginTarget>(processor.getPadManager(), processor);
}

void MachineViewWiring::bindLcdLook(MachineView& view, PluginProcessor& processor)
{
    auto& lcd = view.mFaceplate->top().masterControl().lcd();
    auto& settings = processor.getSettingsStore();
    lcd.setGlareProvider([&settings] { return static_cast<bool>(settings.get(ids::lcdGlare)); });
    lcd.setInvertProvider([&settings] { return static_cast<bool>(settings.get(ids::lcdInvert)); });
    lcd.setBackgroundHueProvider(
        [&settings] { return static_cast<float>(static_cast<double>(settings.get(ids::lcdBgHue))); });
    lcd.setBackgroundSaturationProvider(
        [&settings] { return static_cast<float>(static_cast<double>(settings.get(ids::lcdBgSat))); });
    lcd.setTextColourProvider(
        [&settings] { return SettingsView::lcdColourFromText(settings.get(ids::lcdTextColor).toString()); });
}
} // namespace ovra::ui::mainview
