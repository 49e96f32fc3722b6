/*
 * Adapts the engine's asynchronous pad render to the callback shape of the resample service: a
 * call starts one render with a fixed configuration and repacks its outcome field by field.
 */
#include "padedit/EngineResampleRunner.h"

#include "engine/AudioEngine.h"

namespace ovra
{
std::function<void(int pad, ResampleService::Completion completion)> engineResampleRunner(AudioEngine& engine)
{
    // The engine is captured by reference, so it must outlive the returned function.
    return [&engine](int pad, ResampleService::Completion completion)
    {
        OfflineVoiceRender::RenderConfig config;
        config.silenceThresholdDb = -72.0;
        config.silenceHoldMs = 50.0f;
        config.maxTailSeconds = 10.0;
        config.fadeOutMs = 5.0f;
        config.sevenBitPitch = true;
        engine.resamplePadAsync(
            pad, config,
            [completion = std::move(completion)](int renderedPad, AudioEngine::ResampleRender render)
            {
                ResampleService::RenderedSample rendered;
                rendered.audio = std::move(render.audio);
                rendered.sampleRate = render.sampleRate;
                rendered.ok = render.ok;
                rendered.error = render.error;
                for (const auto id : render.bakedEffectIds)
                    rendered.bakedEffectIds.push_back(static_cast<int64_t>(id));
                // Nothing here filters on ok, so a render reported as failed still reaches the
                // completion, along with its error.
                if (completion)
                    completion(renderedPad, std::move(rendered));
            });
    };
}
} // namespace ovra
