// Fuzz target: the texts a plug-in host hands the automation parameters to turn into values.
#include "controls/HostSlotParameter.h"
#include "platform/Utf8Text.h"

#include "FuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ovra::fuzz::initialise();
    if (size > 10'000)
        return 0;
    const auto text = ovra::platform::utf8TextFromBytes(data, size);
    if (!text.has_value())
        return 0;
    for (const auto kind :
         {ovra::HostSlotKind::masterVolume, ovra::HostSlotKind::swing, ovra::HostSlotKind::macro})
    {
        // Every text gives a value the host can store: a number within 0..1.
        const float value = ovra::hostSlotValueForText(kind, *text);
        if (!std::isfinite(value) || value < 0.0f || value > 1.0f)
            std::abort();
        // And the value's own text reads back without trouble.
        const float again = ovra::hostSlotValueForText(kind, ovra::hostSlotValueText(kind, value));
        if (!std::isfinite(again))
            std::abort();
    }
    return 0;
}
