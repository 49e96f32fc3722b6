/*
 * Calls back before returning, without asking the system about any radio.
 */
#include "platform/BluetoothRadio.h"

namespace ovra::platform
{
void queryBluetoothRadioState(std::function<void(BluetoothRadioState)> callback)
{
    if (callback)
        callback(BluetoothRadioState::unsupported);
}
} // namespace ovra::platform
