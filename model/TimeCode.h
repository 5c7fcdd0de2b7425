// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Time codes "HH:MM:SS.mmm", the form of every time shown to or typed by the user.

#include <cstdint>
#include <string>
#include <string_view>

// Seconds to a time code; the milliseconds truncate, so 1.9996 shows 00:00:01.999, and every
// millisecond is exact at any length (a float second holds it).
// Negative times print their minus signs field by field (-1.25 gives 00:00:-1.-250).
std::string timeToString(float seconds);

// Whole milliseconds to a time code, exactly (no float rounding): 317000 gives 00:05:17.000.
// Negative times give 00:00:00.000.
std::string msToTimeCode(int32_t ms);

// A typed time code to milliseconds; -1 when the text is not a valid time code.
// ':' and '.' are interchangeable; limits 99:99:99.999; an empty field counts as 0.
int32_t parseSpecificStringToMs(std::string_view text);

// The same for the command line, whose times are copied from what probe prints: the hour field
// takes any number of digits, up to the largest time an int32 of milliseconds holds (596 hours).
int32_t parseLongTimeCodeToMs(std::string_view text);
