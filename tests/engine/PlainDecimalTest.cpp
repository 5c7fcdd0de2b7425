// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers options take (seconds of a fade, decibels of a gain): what a person types, and
// nothing strtod would read besides.
#include <gtest/gtest.h>

#include <string>

#include "engine/PlainDecimal.h"

TEST(PlainDecimal, TakesTypedNumbersAndNothingElse) {
    struct Case {
        std::string text;
        DecimalSign sign;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"2", DecimalSign::Refused, 2.0},
        {"0.25", DecimalSign::Refused, 0.25},
        {".5", DecimalSign::Refused, 0.5},
        {"-6", DecimalSign::Allowed, -6.0},
        {"+1.5", DecimalSign::Allowed, 1.5},
        {"-6", DecimalSign::Refused, std::nullopt},
        {"", DecimalSign::Allowed, std::nullopt},
        {" 3", DecimalSign::Allowed, std::nullopt},
        {"3 ", DecimalSign::Allowed, std::nullopt},
        {"inf", DecimalSign::Allowed, std::nullopt},
        {"nan", DecimalSign::Allowed, std::nullopt},
        {"0x10", DecimalSign::Allowed, std::nullopt},
        {"1e3", DecimalSign::Allowed, std::nullopt},
        {"1.2.3", DecimalSign::Allowed, std::nullopt},
        {"--6", DecimalSign::Allowed, std::nullopt},
        {"6-", DecimalSign::Allowed, std::nullopt},
        {std::string(400, '9'), DecimalSign::Allowed, std::nullopt}, // past a double's range
    };
    for (const Case& c : cases)
        EXPECT_EQ(plainDecimalOf(c.text, c.sign), c.value) << '"' << c.text << '"';
}
