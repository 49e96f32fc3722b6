/*
 * Expects the radio query to call back exactly once, before it returns, with the unsupported
 * state.
 */
#include "platform/BluetoothRadio.h"

#include <gtest/gtest.h>

TEST(BluetoothRadio, IsUnsupportedAndAnsweredAtOnce)
{
    int answers = 0;
    auto state = ovra::platform::BluetoothRadioState::unknown;
    ovra::platform::queryBluetoothRadioState(
        [&](ovra::platform::BluetoothRadioState s)
        {
            ++answers;
            state = s;
        });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(state, ovra::platform::BluetoothRadioState::unsupported);
    // Given an empty callback, the query must still return without throwing.
    ovra::platform::queryBluetoothRadioState({});
}
