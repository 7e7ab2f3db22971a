#pragma once

#include <QByteArray>

namespace helixor::boot
{

// The values the instruments' bootloaders and this program agree on. They
// are fixed once for the application and the instrument firmware alike.

// Sent to the running firmware to restart it into its bootloader: a capital
// letter and three digits, no terminator.
inline constexpr char kEntryCommand[] = "U738";
// The bootloader's greeting after a restart.
inline constexpr char kGreeting[] = "BOOT\r\n";
// The two login exchanges: one byte sent, one byte expected back, each.
inline constexpr char kLoginFirst = 'Q';
inline constexpr char kLoginFirstAnswer = 'k';
inline constexpr char kLoginSecond = 'X';
inline constexpr char kLoginSecondAnswer = 'z';

// Replies to "S".
inline constexpr char kHelixorBootVersion[] = "HXBOOT";
inline constexpr char kCavitonBootVersion[] = "KTBOOT";

// The oldest Helixor firmware that knows the entry command.
inline constexpr int kHelixorEntryMinimumVersion = 129;

} // namespace helixor::boot
