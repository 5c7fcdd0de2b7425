// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a numbered part of a split says of itself in its tags.

#include <string>

struct PartLabels {
    int number = 0; // 1-based; 0 when the output is no numbered part
    int count = 0;
    std::string title;     // empty ones keep the source's
    std::string performer;
    std::string album;
};
