// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/PlainDecimal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

std::optional<double> plainDecimalOf(const std::string& text, DecimalSign sign) {
    const char* allowed = sign == DecimalSign::Allowed ? "+-.0123456789" : ".0123456789";
    // The character check comes before strtod, which would accept more forms.
    if (text.empty() || text.find_first_not_of(allowed) != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Catches what the characters alone allow: "1.2.3" and "1-2" leave a rest, and "." converts
    // nothing.
    if (errno != 0 || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}
