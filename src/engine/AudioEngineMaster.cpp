#include "engine/AudioEngine.h"

namespace ovra
{
// The second half of every block: master strip and chain, metronome, output stage, meters
// and master volume.

void AudioEngine::renderMasterSection(float* const* outputs, int numOutputs,
                                      const BlockContext& block) noexcept
{
    MasterStage::PieceInput master;
    master.numSamples = block.numSamples;
    master.sampleRate = block.rate;
    master.position = {block.position.isPlaying, block.position.ppqPosition, mBlockTransport.bpm,
                       block.position.timeSigNumerator, block.position.timeSigDenominator};
    master.masterVolume = mMasterOutputGain.load(std::memory_order_relaxed);
    master.transport = &mBlockTransport;
    mMaster.process(outputs, numOutputs, master);
}

void AudioEngine::renderFileSamplingStep(int numSamples) noexcept
{
    (void)numSamples;
}
} // namespace ovra
