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
#include "ui/padservices/PadPluginTarget.h"
#include "ui/padservices/PluginDropAppliers.h"

namespace ovra::ui::mainview
{
void MachineView::buildPluginViews()
{
    auto& p = mProcessor;
    auto& plugins = p.getPluginSettings();

    // The chain of a pad (0..31), a group (1..32) or else the master, and its hosted effect.
    mPluginViews.hostedEditorWindows = std::make_unique<ovra::ui::HostedEditorWindowManager>(
        [&p](ovra::EffectChainTarget target, int index, int64_t instanceId) -> ovra::HostedEffect*
        {
            auto& engine = p.getEngine();
            // An index out of range is clamped, not refused: pad 40 gets the chain of pad 31, and
            // group 0 that of group 1.
            auto& chain = target == ovra::EffectChainTarget::Pad     ? engine.padEffectChain(juce::jlimit(0, 31, index))
                          : target == ovra::EffectChainTarget::Group ? engine.groupEffectChain(juce::jlimit(1, 32, index))
                                                                     : engine.masterEffectChain();
            // The cast gives null both when the chain has no effect with this id and when the
            // effect found is not a hosted one.
            return dynamic_cast<ovra::HostedEffect*>(chain.findEffect(instanceId));
        });
    // Unlike the effect lookup above, an invalid pad number gives null here and is not clamped to
    // a neighbour.
    mPluginViews.hostedEditorWindows->resolveInstrument = [&p](int pad) -> ovra::IEditableHostedPlugin*
    { return ovra::isValidPadNumber(pad) ? p.getEngine().getInstrumentHost().getInstrument(pad) : nullptr; };
    // Asked of the engine at each call, so a rate that changes later is picked up.
    mPluginViews.hostedEditorWindows->getSampleRate = [&p] { return p.getEngine().getEngineRate(); };
    // The windows and the overlay below are given the same trials and instance ends, which belong
    // to the plug-in settings, so both work on one shared record.
    mPluginViews.hostedEditorWindows->editorTrials = &plugins.creationTrials();
    mPluginViews.hostedEditorWindows->setInstanceEnds(&plugins.instanceEnds());

    mPluginViews.editorOverlay = std::make_unique<ovra::ui::EmbeddedPluginEditorOverlay>();
    // Closing the overlay uncovers the view, which is laid out and painted anew.
    mPluginViews.editorOverlay->mOnClosed = [this]
    {
        resized();
        repaint();
    };
    mPluginViews.editorOverlay->getHelpToggle().setViewModel(&mHelpMode);
    mPluginViews.editorOverlay->mEditorTrials = &plugins.creationTrials();
    mPluginViews.editorOverlay->setInstanceEnds(&plugins.instanceEnds());
    mPluginViews.editorOverlay->addComponentListener(this);
    // addChildComponent leaves the visibility alone, so the overlay stays hidden until something
    // shows it.
    addChildComponent(*mPluginViews.editorOverlay);

    // The picker in its instrument mode: the scanned instruments only, no favourites.
    mPluginViews.instrumentPicker = std::make_unique<ovra::ui::EffectPickerComponent>();
    mPluginViews.instrumentPicker->effectMode = false;
    // The list is built anew for each search text, so it follows the plug-ins known at that
    // moment.
    mPluginViews.instrumentPicker->modelProvider = [this](const juce::String& text) { return instrumentPickerModel(text); };
    mPluginViews.instrumentPicker->scanAvailable = [&p] { return p.isStandalone(); };
    mPluginViews.instrumentPicker->onPluginChosen = [this](const juce::String& id)
    {
        // The choice goes to the pad that openInstrumentPicker stored, so that pad must still be
        // set when this runs.
        ovra::ui::ProcessorPadPluginTarget target(mProcessor.getPadManager(), mProcessor);
        if (ovra::ui::applyHostedInstrumentDrop(target, mProcessor.getPluginSettings().knownPlugins(),
                                            mPluginViews.instrumentPickerPad, id))
        {
            // Must follow the drop, because closing resets the stored pad to -1.
            closeInstrumentPicker();
            return;
        }
        // After a failure the picker stays open with its pad kept, so another instrument can be
        // tried. The new layout and repaint bring the notice on screen.
        mPluginViews.instrumentPicker->noticeText = "Could not load that instrument.";
        mPluginViews.instrumentPicker->resized();
        mPluginViews.instrumentPicker->repaint();
    };
    mPluginViews.instrumentPicker->onDismiss = [this] { closeInstrumentPicker(); };
    mPluginViews.instrumentPicker->addComponentListener(this);
    addChildComponent(*mPluginViews.instrumentPicker);

    p.getEngine().setReleaseHook([this] { hostedPluginsReleased(); });
}

ovra::ui::EffectPickerModel MachineView::instrumentPickerModel(const juce::String& searchText)
{
    auto& plugins = mProcessor.getPluginSettings();
    ovra::ui::EffectPickerModel model;
    auto& section = model.section(ovra::ui::EffectPickerModel::pluginSection);
    section.title = "Instruments";
    const auto tree = ovra::buildPluginCatalogTree(plugins.knownPlugins(), plugins.blacklistCopy(), searchText, {});
    // Only the instruments branch of the catalogue is read, one group per vendor, so effects do
    // not reach this picker.
    for (const auto& vendor : tree.instruments.groups)
        section.groups.push_back(ovra::ui::EffectPickerModel::Section::fromCatalogueGroup(vendor));
    return model;
}

void MachineView::hostedPluginsReleased()
{
    // Windows and overlay may show editors of plug-ins the engine has just let go, so each is told
    // to check its own. Either may be absent, and one being absent does not stop the other.
    if (mPluginViews.hostedEditorWindows != nullptr)
        mPluginViews.hostedEditorWindows->sweepWindows();
    if (mPluginViews.editorOverlay != nullptr)
        mPluginViews.editorOverlay->checkPluginStillLoaded();
}

void MachineView::openInstrumentPicker(int pad)
{
    if (!ovra::isValidPadNumber(pad) || mPluginViews.instrumentPicker == nullptr)
        return;
    closeFullScreenViews(mPluginViews.instrumentPicker.get());
    // Stored before the picker opens, since the handler of a chosen plug-in reads the pad from
    // here.
    mPluginViews.instrumentPickerPad = pad;
    mPluginViews.instrumentPicker->setBounds(getLocalBounds());
    mPluginViews.instrumentPicker->open();
    mPluginViews.instrumentPicker->toFront(true);
}

void MachineView::closeInstrumentPicker()
{
    if (mPluginViews.instrumentPicker != nullptr)
        mPluginViews.instrumentPicker->setVisible(false);
    // -1 is no valid pad number, so no pad stays marked as the target once the picker is closed.
    mPluginViews.instrumentPickerPad = -1;
    grabFocusIfShowing();
}

void MachineView::openInstrumentEditor(int pad)
{
    // Does nothing for an invalid pad or before buildPluginViews has made the window manager.
    if (mPluginViews.hostedEditorWindows != nullptr && ovra::isValidPadNumber(pad))
        mPluginViews.hostedEditorWindows->openForKey(ovra::ui::HostedEditorWindowManager::Key::padInstrument(pad), true);
}
} // namespace ovra::ui::mainview
