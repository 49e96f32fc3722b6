// The turntable (built by the wiring, MachineViewWiringParts.cpp): the pad sample the deck
// shows, its assign targets, its teardown and the loads onto the deck's pad.
#include "engine/AudioEngine.h"
#include "engine/LoadResult.h"
#include "engine/SampleCache.h"
#include "library/AudioFileTypes.h"
#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/PluginProcessor.h"
#include "ui/mainview/MachineView.h"

#include <algorithm>

namespace ovra::ui::mainview
{
namespace
{
// The pad whose sample a pad plays: its bank's source pad while the bank is in a multi mode.
int soundingPadOf(ovra::IPadManager& pads, int pad)
{
    const int bank = ovra::bankOfPad(pad);
    if (const auto* multi = pads.bankMultiMode(bank); multi != nullptr && multi->getActiveMode() != 0)
        return bank * ovra::padsPerBank + multi->getSourcePad();
    return pad;
}
} // namespace

ovra::ui::turntable::TurntableViewModel::BoundPadSample MachineView::turntableBoundSample()
{
    ovra::ui::turntable::TurntableViewModel::BoundPadSample sample;
    const int pad = mParts.turntableModel != nullptr ? mParts.turntableModel->selectedPad() : -1;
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

void MachineView::attachTurntableTargets()
{
    if (mParts.turntable == nullptr)
        return;
    mParts.turntable->setMidiAssignController(&mProcessor.getMidiAssignController());
    mParts.turntable->setControlRegistry(&mProcessor.getControlRegistry());
}

void MachineView::tearDownTurntable()
{
    if (mParts.turntableModel == nullptr)
        return;
    *mTurntableAlive = false;
    mParts.turntableModel->setAnalysisHooks({});
    mProcessor.getPadManager().removeBankSwitchListener(mParts.turntableModel.get());
    mParts.turntableModel->stop();
    // An editor closed over the turntable leaves the machine sounding.
    mParts.turntableModel->setEngaged(false);
    // The view goes before the model it points at.
    if (mParts.turntable != nullptr)
    {
        mParts.turntable->removeComponentListener(this);
        mParts.turntable->setMidiAssignController(nullptr);
        mParts.turntable.reset();
    }
    mParts.turntableModel.reset();
}

void MachineView::followTurntableAfterRead()
{
    if (mParts.turntableModel == nullptr)
        return;
    // A read replaces the project's turntable node, and the engine took its stored pad: the
    // model follows the new node, and the deck plays the pad the model shows.
    const auto node = mProcessor.getProjectState().getChildWithName(ovra::ids::turntable);
    if (node != mParts.turntableModel->node())
        mParts.turntableModel->attach(node);
    mParts.turntableModel->services().setDeckPad(mParts.turntableModel->selectedPad());
}

void MachineView::loadFilesOntoDeckPad(const juce::StringArray& paths)
{
    if (mParts.turntableModel == nullptr)
        return;
    const int pad = mParts.turntableModel->selectedPad();
    if (pad < 0 || paths.isEmpty())
        return;
    const auto found =
        std::find_if(paths.begin(), paths.end(),
                     [](const juce::String& path) { return ovra::library::isSupportedSampleFile(path); });
    if (found == paths.end())
        return;
    const auto url = found->contains("://") ? juce::URL(*found) : juce::URL(juce::File(*found));
    // The load may end after the view and its turntable are gone: the completion holds the
    // model's liveness token and the view only weakly.
    mProcessor.getSampleLoader().assignSampleToPadAsync(
        pad, url,
        [alive = mTurntableAlive, model = mParts.turntableModel.get(),
         deck =
             juce::Component::SafePointer<ovra::ui::turntable::TurntableComponent>(mParts.turntable.get())](ovra::LoadResult)
        {
            if (*alive)
                model->notifyListeners();
            if (deck != nullptr)
                deck->repaint();
        });
}

bool MachineView::isTurntableShowing() const
{
    return mParts.turntable != nullptr && mParts.turntable->isVisible();
}

void MachineView::openTurntable()
{
    if (mParts.turntable == nullptr || mParts.turntable->isVisible())
        return;
    closeFullScreenViews(mParts.turntable.get());
    layoutFullScreenView(mParts.turntable.get());
    mParts.turntable->showView();
}
} // namespace ovra::ui::mainview
