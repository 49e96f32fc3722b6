/*
 * Keeps the fixed table that pairs each embedded WAV with its byte count and display name, and
 * hands out a reference to it. The entries point straight at the embedded bytes, so nothing is
 * decoded or copied here and a caller has to parse the WAV itself.
 */
#include "effects/builtin/ReverbRooms.h"

#include <BinaryData.h>

namespace ovra
{
const std::array<ReverbRoom, reverbRoomCount>& reverbRooms()
{
    // A row's position is the room's index, 0 for Small Room up to 17 for Radio, so moving a row
    // changes which room an index picks. The array length comes from reverbRoomCount: a surplus
    // row fails to compile, but a missing one leaves a last entry with null pointers and size 0.
    static const std::array<ReverbRoom, reverbRoomCount> rooms{ {
        { BinaryData::Small_Room_wav, BinaryData::Small_Room_wavSize, "Small Room" },
        { BinaryData::Small_Drum_Room_wav, BinaryData::Small_Drum_Room_wavSize, "Small Drum Room" },
        { BinaryData::Nice_Drum_Room_wav, BinaryData::Nice_Drum_Room_wavSize, "Nice Drum Room" },
        { BinaryData::Cement_Blocks_1_wav, BinaryData::Cement_Blocks_1_wavSize, "Cement Blocks 1" },
        { BinaryData::Cement_Blocks_2_wav, BinaryData::Cement_Blocks_2_wavSize, "Cement Blocks 2" },
        { BinaryData::French_Salon_wav, BinaryData::French_Salon_wavSize, "French Salon" },
        { BinaryData::Chateau_de_Logne_wav, BinaryData::Chateau_de_Logne_wavSize, "Chateau de Logne" },
        { BinaryData::Milan_Opera_wav, BinaryData::Milan_Opera_wavSize, "Milan Opera" },
        { BinaryData::Wide_Echo_Hall_wav, BinaryData::Wide_Echo_Hall_wavSize, "Wide Echo Hall" },
        { BinaryData::Parking_Garage_wav, BinaryData::Parking_Garage_wavSize, "Parking Garage" },
        { BinaryData::Prehistoric_Cave_wav, BinaryData::Prehistoric_Cave_wavSize, "Prehistoric Cave" },
        { BinaryData::Rays_wav, BinaryData::Rays_wavSize, "Rays" },
        { BinaryData::On_a_Star_wav, BinaryData::On_a_Star_wavSize, "On a Star" },
        { BinaryData::Uni_Spring_wav, BinaryData::Uni_Spring_wavSize, "Uni Spring" },
        { BinaryData::Broken_Spring_wav, BinaryData::Broken_Spring_wavSize, "Broken Spring" },
        { BinaryData::Vintage_Speaker_1_wav, BinaryData::Vintage_Speaker_1_wavSize, "Vintage Speaker 1" },
        { BinaryData::Vintage_Speaker_2_wav, BinaryData::Vintage_Speaker_2_wavSize, "Vintage Speaker 2" },
        { BinaryData::Radio_wav, BinaryData::Radio_wavSize, "Radio" },
    } };
    return rooms;
}
} // namespace ovra
