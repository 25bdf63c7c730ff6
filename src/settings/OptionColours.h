#pragma once
// The colours the options pages' colour buttons show and choose, by the
// buttons' indexes.
#include "settings/OptionStore.h"

#include <array>
#include <cstdint>

namespace OptionColours {

// Command5: the ticket-number label OFF, ON1, ON2.
inline constexpr std::array<uint32_t OptionStore::*, 3> Label{
    &OptionStore::TicketNumberColorOff, &OptionStore::TicketNumberColorOn1, &OptionStore::TicketNumberColorOn2};
// Command8: the digits' back, unlit and lit colours.
inline constexpr std::array<uint32_t OptionStore::*, 3> Digit{
    &OptionStore::DigitBackColor, &OptionStore::DigitUnlitColor, &OptionStore::DigitLitColor};
// Command9: the stop name's back and fore colours, 「次は」.
inline constexpr std::array<uint32_t OptionStore::*, 3> StopName{
    &OptionStore::StopNameBackColor, &OptionStore::StopNameForeColor, &OptionStore::NextStopColor};

}
