#pragma once

#include <functional>

namespace ovra::platform
{
// The state of the computer's Bluetooth LE radio as far as MIDI pairing cares.
enum class BluetoothRadioState
{
    unknown = 0,
    poweredOn = 1,
    poweredOff = 2,
    unauthorized = 3,
    unsupported = 4
};

// Bluetooth MIDI pairing is not offered on this system: the answer is always `unsupported`,
// given at once on the calling thread. An empty callback is ignored.
void queryBluetoothRadioState(std::function<void(BluetoothRadioState)> callback);
} // namespace ovra::platform
