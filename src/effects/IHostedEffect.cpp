/*
 * Finds the hosted side of an effect by dynamic cast, with null in giving null out, and creates
 * such effects through one process-wide maker.
 */
#include "effects/IHostedEffect.h"

#include "effects/Effect.h"

#include <atomic>

namespace ovra
{
namespace
{
std::atomic<HostedEffectMaker> gHostedEffectMaker{nullptr};
} // namespace

IHostedEffect* asHostedEffect(Effect* effect) noexcept
{
    return dynamic_cast<IHostedEffect*>(effect);
}

const IHostedEffect* asHostedEffect(const Effect* effect) noexcept
{
    return dynamic_cast<const IHostedEffect*>(effect);
}

void setHostedEffectMaker(HostedEffectMaker maker) noexcept
{
    gHostedEffectMaker.store(maker, std::memory_order_release);
}

std::unique_ptr<Effect> makeHostedEffect()
{
    // Loaded once, so the null test and the call use the same pointer even if another maker is
    // stored in between.
    const auto maker = gHostedEffectMaker.load(std::memory_order_acquire);
    return maker != nullptr ? maker() : nullptr;
}
} // namespace ovra
