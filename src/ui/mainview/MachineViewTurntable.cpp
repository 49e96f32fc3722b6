// The turntable: its model over the project's turntable state, the services that drive the
// engine's deck and mixer, the analysis hooks, and the deck view with its callbacks.
#include "engine/AudioEngine.h"
#include "engine/SampleCache.h"
#include "engine/TurntableDeck.h"
#include "library/AudioFileTypes.h"
#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadAnalysisController.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "ui/frontpanel/MasterControlComponent.h"
#include "ui/mainview/MachineView.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
float unitValue(float value)
{
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

// The pad whose sample a pad plays: its bank's source pad while the bank is in a multi mode.
int soundingPadOf(ovra::IPadManager& pads, int pad)
{
    const int bank = ovra::bankOfPad(pad);
    if (const auto* multi = pads.bankMultiMode(bank); multi != nullptr && multi->getActiveMode() != 0)
        return bank * ovra::padsPerBank + multi->getSourcePad();
    return pad;
}
} // namespace

ovra::ui::TurntableViewModel::BoundPadSample MachineView::turntableBoundSample()
{
    ovra::ui::TurntableViewModel::BoundPadSample sample;
    const int pad = mTurntableModel != nullptr ? mTurntableModel->selectedPad() : -1;
    if (!ovra::isValidPadNumber(pad))
        return sample;
    auto& pads = mProcessor.getPadManager();
    // The id as the audio thread's copy holds it (read under its sequence counter).
    const auto id = pads.padParameters(soundingPadOf(pads, pad)).sampleIdSnapshot();
    if (id.isEmpty())
        return sample;
    const auto& cache = mProcessor.getEngine().getSampleCache();
    sample.buffer = cache.getBuffer(id);
    sample.sampleRate = cache.getRate(id).value_or(44100.0);
    sample.length = sample.buffer != nullptr ? sample.buffer->getNumSamples() : 0;
    sample.sampleId = id;
    sample.version = cache.getVersion(id);
    return sample;
}

void MachineView::buildTurntable()
{
    auto& pads = mProcessor.getPadManager();
    mTurntableModel = std::make_unique<ovra::ui::TurntableViewModel>(&pads);
    mTurntableModel->attach(mProcessor.getProjectState().getChildWithName(ovra::ids::turntable));
    // The deck's speed is the pad's: its changes are undo steps of the project.
    mTurntableModel->setEditHistory(mEditHistory);

    auto& deck = mProcessor.getEngine().getTurntableDeck();
    ovra::ui::TurntableViewModel::Callbacks services;
    services.setMotor = [&deck](bool on) { deck.setMotorOn(on); };
    services.brakeMotor = [&deck] { deck.applyBrake(); };
    services.setTouch = [&deck](bool touching, float speed) { deck.setScratch(speed, touching); };
    services.setDeckPad = [&deck](int pad) { deck.setDeckPad(pad); };
    services.platterSpeed = [&deck] { return static_cast<float>(deck.getPlatterSpeed()); };
    services.playFraction = [&deck] { return deck.getRevolutionFraction(); };
    services.setMixEngaged = [&deck](bool engaged) { deck.setMixerOn(engaged); };
    services.setCrossfader = [&deck](float position) { deck.setCrossfader(unitValue(position)); };
    services.setCurve = [&deck](float curve) { deck.setCrossfaderCurve(unitValue(curve)); };
    services.setHamster = [&deck](bool reversed) { deck.setCrossfaderReverse(reversed); };
    services.setUpfader = [&deck](int channel, float level)
    { deck.setUpfader(channel != 0 ? 1 : 0, unitValue(level)); };
    services.setEq = [&deck](int channel, int band, float value)
    {
        if (channel >= 0 && channel <= 1 && band >= 0 && band <= 2)
            deck.setEq(channel, band, unitValue(value));
    };
    services.playPosition = [&deck] { return deck.getPlayPosition(); };
    services.waveformSpan = [&deck] { return deck.getRevolutionLength(); };
    services.seek = [&deck](int64_t sample) { deck.requestSeek(sample); };
    services.isSpinning = [&deck] { return deck.isMoving(); };
    services.boundPadSample = [this] { return turntableBoundSample(); };
    mTurntableModel->setServices(std::move(services));

    // The programming panel's analysis controller tells the deck's tempo and key.
    if (auto* panel = programmingPanel())
    {
        auto& analysis = panel->padAnalysis();
        if (analysis.padManager == nullptr)
            analysis.padManager = &pads;
        if (analysis.sampleCache == nullptr)
            analysis.sampleCache = &mProcessor.getEngine().getSampleCache();
        mTurntableModel->setAnalysisHooks(
            {[&analysis](int pad) { analysis.requestAnalysis(pad); },
             [&analysis](int pad) { return ovra::isValidPadNumber(pad) && analysis.isInFlight(pad); }});
    }

    mTurntable = std::make_unique<ovra::ui::TurntableComponent>();
    mTurntable->setViewModel(mTurntableModel.get());
    mTurntable->reverseCrossfaderProvider = [this]
    { return static_cast<bool>(mProcessor.getSettingsStore().get(ovra::ids::reverseCrossfader)); };
    mTurntable->onLoadSoundRequested = [this]
    {
        if (mTurntableModel == nullptr || mTurntableModel->selectedPad() < 0)
            return;
        if (auto* panel = programmingPanel())
            panel->requestLoadSound(mTurntableModel->selectedPad());
    };
    mTurntable->onFilesDropped = [this](const juce::StringArray& paths) { loadFilesOntoDeckPad(paths); };
    mTurntable->onClosed = [this]
    {
        if (mTurntableModel != nullptr)
            mTurntableModel->scratch(false, 0.0f);
        grabFocusIfShowing();
    };
    addChildComponent(*mTurntable);
    mTurntable->addComponentListener(this);

    pads.addBankSwitchListener(mTurntableModel.get());
}

void MachineView::attachTurntableTargets()
{
    if (mTurntable == nullptr)
        return;
    mTurntable->setMidiAssignController(&mProcessor.getMidiAssignController());
    mTurntable->setControlRegistry(&mProcessor.getControlRegistry());
}

void MachineView::tearDownTurntable()
{
    if (mTurntableModel == nullptr)
        return;
    *mTurntableAlive = false;
    mTurntableModel->setAnalysisHooks({});
    mProcessor.getPadManager().removeBankSwitchListener(mTurntableModel.get());
    mTurntableModel->stop();
    // The view goes before the model it points at.
    if (mTurntable != nullptr)
    {
        mTurntable->removeComponentListener(this);
        mTurntable->setMidiAssignController(nullptr);
        mTurntable.reset();
    }
    mTurntableModel.reset();
}

void MachineView::followTurntableAfterRead()
{
    if (mTurntableModel == nullptr)
        return;
    // A read replaces the project's turntable node, and the engine took its stored pad: the
    // model follows the new node, and the deck plays the pad the model shows.
    const auto node = mProcessor.getProjectState().getChildWithName(ovra::ids::turntable);
    if (node != mTurntableModel->node())
        mTurntableModel->attach(node);
    if (const auto& setDeckPad = mTurntableModel->services().setDeckPad)
        setDeckPad(mTurntableModel->selectedPad());
}

void MachineView::loadFilesOntoDeckPad(const juce::StringArray& paths)
{
    if (mTurntableModel == nullptr)
        return;
    const int pad = mTurntableModel->selectedPad();
    if (pad < 0 || paths.isEmpty())
        return;
    const auto found =
        std::find_if(paths.begin(), paths.end(),
                     [](const juce::String& path) { return ovra::isSupportedSampleFile(path); });
    if (found == paths.end())
        return;
    const auto url = found->contains("://") ? juce::URL(*found) : juce::URL(juce::File(*found));
    // The load may end after the view and its turntable are gone: the completion holds the
    // model's liveness token and the view only weakly.
    mProcessor.getSampleLoader().assignSampleToPadAsync(
        pad, url,
        [alive = mTurntableAlive, model = mTurntableModel.get(),
         deck =
             juce::Component::SafePointer<ovra::ui::TurntableComponent>(mTurntable.get())](ovra::LoadResult)
        {
            if (*alive)
                model->notifyListeners();
            if (deck != nullptr)
                deck->repaint();
        });
}

bool MachineView::isTurntableShowing() const
{
    return mTurntable != nullptr && mTurntable->isVisible();
}

void MachineView::openTurntable()
{
    if (mTurntable == nullptr || mTurntable->isVisible())
        return;
    closeFullScreenViews(mTurntable.get());
    layoutFullScreenView(mTurntable.get());
    mTurntable->showView();
}
} // namespace ovra::ui
