// The main view's plug-in views: the windows of hosted editors, the overlay that shows one
// inside the view, the picker through which a pad takes an instrument, the engine's notice that
// hosted plug-ins may have gone, and the pad menu's instrument items.
#include "effects/EffectChain.h"
#include "effectcontrol/InstrumentController.h"
#include "engine/AudioEngine.h"
#include "hosting/HostedEffect.h"
#include "hosting/HostedInstrument.h"
#include "hosting/PadInstrumentHost.h"
#include "hosting/PluginCatalog.h"
#include "hosting/PluginSettings.h"
#include "model/PadNumbering.h"
#include "processor/PluginProcessor.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/EmbeddedPluginEditorOverlay.h"
#include "ui/effects/HostedEditorWindowManager.h"
#include "ui/mainview/MachineView.h"
#include "ui/pads/PadPluginTarget.h"
#include "ui/pads/PluginDropAppliers.h"

namespace ovra::ui
{
void MachineView::buildPluginViews()
{
    auto& p = mProcessor;
    auto& plugins = p.getPluginSettings();

    // The chain of a pad (0..31), a group (1..32) or else the master, and its hosted effect.
    mHostedEditorWindows = std::make_unique<ovra::ui::HostedEditorWindowManager>(
        [&p](ovra::EffectChainTarget target, int index, int64_t instanceId) -> ovra::HostedEffect*
        {
            auto& engine = p.getEngine();
            auto& chain = target == ovra::EffectChainTarget::Pad     ? engine.padEffectChain(juce::jlimit(0, 31, index))
                          : target == ovra::EffectChainTarget::Group ? engine.groupEffectChain(juce::jlimit(1, 32, index))
                                                                     : engine.masterEffectChain();
            return dynamic_cast<ovra::HostedEffect*>(chain.findEffect(instanceId));
        });
    mHostedEditorWindows->resolveInstrument = [&p](int pad) -> ovra::IEditableHostedPlugin*
    { return ovra::isValidPadNumber(pad) ? p.getEngine().getInstrumentHost().getInstrument(pad) : nullptr; };
    mHostedEditorWindows->getSampleRate = [&p] { return p.getEngine().getEngineRate(); };
    mHostedEditorWindows->editorTrials = &plugins.creationTrials();
    mHostedEditorWindows->setInstanceEnds(&plugins.instanceEnds());

    mPluginEditorOverlay = std::make_unique<ovra::ui::EmbeddedPluginEditorOverlay>();
    mPluginEditorOverlay->mOnClosed = [this]
    {
        resized();
        repaint();
    };
    mPluginEditorOverlay->getHelpToggle().setViewModel(&mHelpMode);
    mPluginEditorOverlay->mEditorTrials = &plugins.creationTrials();
    mPluginEditorOverlay->setInstanceEnds(&plugins.instanceEnds());
    mPluginEditorOverlay->addComponentListener(this);
    addChildComponent(*mPluginEditorOverlay);

    // The picker in its instrument mode: the scanned instruments only, no favourites.
    mEffectPicker = std::make_unique<ovra::ui::EffectPickerComponent>();
    mEffectPicker->effectMode = false;
    mEffectPicker->modelProvider = [this](const juce::String& text) { return instrumentPickerModel(text); };
    mEffectPicker->scanAvailable = [&p] { return p.isStandalone(); };
    mEffectPicker->onPluginChosen = [this](const juce::String& id)
    {
        ovra::ui::ProcessorPadPluginTarget target(mProcessor.getPadManager(), mProcessor);
        if (ovra::ui::applyHostedInstrumentDrop(target, mProcessor.getPluginSettings().knownPlugins(),
                                            mInstrumentPickerPad, id))
        {
            closeInstrumentPicker();
            return;
        }
        mEffectPicker->noticeText = "Could not load that instrument.";
        mEffectPicker->resized();
        mEffectPicker->repaint();
    };
    mEffectPicker->onDismiss = [this] { closeInstrumentPicker(); };
    mEffectPicker->addComponentListener(this);
    addChildComponent(*mEffectPicker);

    p.getEngine().setReleaseHook([this] { hostedPluginsReleased(); });
}

ovra::ui::EffectPickerModel MachineView::instrumentPickerModel(const juce::String& searchText)
{
    auto& plugins = mProcessor.getPluginSettings();
    ovra::ui::EffectPickerModel model;
    auto& section = model.section(ovra::ui::EffectPickerModel::pluginSection);
    section.title = "Instruments";
    const auto tree = ovra::buildPluginCatalogTree(plugins.knownPlugins(), plugins.blacklistCopy(), searchText, {});
    for (const auto& vendor : tree.instruments.groups)
        section.groups.push_back(ovra::ui::EffectPickerModel::Section::fromCatalogueGroup(vendor));
    return model;
}

void MachineView::hostedPluginsReleased()
{
    if (mHostedEditorWindows != nullptr)
        mHostedEditorWindows->sweepWindows();
    if (mPluginEditorOverlay != nullptr)
        mPluginEditorOverlay->checkPluginStillLoaded();
}

void MachineView::openInstrumentPicker(int pad)
{
    if (!ovra::isValidPadNumber(pad) || mEffectPicker == nullptr)
        return;
    closeFullScreenViews(mEffectPicker.get());
    mInstrumentPickerPad = pad;
    mEffectPicker->setBounds(getLocalBounds());
    mEffectPicker->open();
    mEffectPicker->toFront(true);
}

void MachineView::closeInstrumentPicker()
{
    if (mEffectPicker != nullptr)
        mEffectPicker->setVisible(false);
    mInstrumentPickerPad = -1;
    grabFocusIfShowing();
}

void MachineView::openInstrumentEditor(int pad)
{
    if (mHostedEditorWindows != nullptr && ovra::isValidPadNumber(pad))
        mHostedEditorWindows->openForKey(ovra::ui::HostedEditorWindowManager::Key::padInstrument(pad), true);
}

void MachineView::wirePadInstruments(MasterControlComponent& panel)
{
    auto& p = mProcessor;
    panel.services.pads.onLoadInstrument = [this](int pad) { openInstrumentPicker(pad); };
    panel.services.pads.onOpenInstrument = [this](int pad) { openInstrumentEditor(pad); };
    panel.services.pads.onClearInstrument = [&p](int pad) { p.getInstrumentController().clearInstrument(pad); };
    panel.services.pads.queryInstrumentReady = [&p](int pad)
    {
        const auto* instrument = ovra::isValidPadNumber(pad) ? p.getEngine().getInstrumentHost().getInstrument(pad) : nullptr;
        return instrument != nullptr && instrument->isLoaded();
    };
    panel.services.pads.queryInstrumentStatus = [&p](int pad)
    {
        const auto* instrument = ovra::isValidPadNumber(pad) ? p.getEngine().getInstrumentHost().getInstrument(pad) : nullptr;
        return instrument != nullptr ? instrument->statusText() : juce::String();
    };
}
} // namespace ovra::ui
