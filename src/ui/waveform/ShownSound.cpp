/*
 * Compares the remembered address, version, length and rate with the cache's present ones, a
 * missing rate counting as 0.
 */
#include "ui/waveform/ShownSound.h"

#include "engine/SampleCache.h"

namespace ovra::ui::waveform
{
bool ShownSound::changedIn(const SampleCache& cache) const
{
    const auto* now = cache.getBuffer(id);
    return now != buffer || cache.getVersion(id) != version || (now != nullptr && now->getNumSamples() != length) ||
           cache.getRate(id).value_or(0.0) != rate;
}
} // namespace ovra::ui::waveform
