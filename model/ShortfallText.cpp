// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ShortfallText.h"

#include <cstdio>

#include "model/TimeCode.h"

namespace {

// Words a list of missing stretches as one line. Each stretch fills a translated pattern with its
// length in seconds and, where its place is known, a time code; semicolons join them. An empty
// list gives an empty string.
std::string seconds(int64_t ms) {
    char text[32];
    // The remainder is padded to three digits, or 1096 ms would read as 1.96: 96 gives 0.096, 1181
    // gives 1.181.
    std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000), static_cast<long long>(ms % 1000));
    return text;
}

// text with %1, %2, ... replaced by the arguments in turn.
std::string withArguments(std::string text, std::initializer_list<std::string> arguments) {
    int n = 1;
    for (const std::string& argument : arguments) {
        const std::string mark = "%" + std::to_string(n++);
        if (const size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), argument);
    }
    return text;
}

} // namespace

std::string describeShortfall(const Shortfall& shortfall, const Localiser& tr) {
    std::string text;
    for (const MissingAudio& missing : shortfall.missing) {
        if (!text.empty())
            text += "; ";
        // A negative atMs means no place is known, so the pattern without a time code is used.
        text += missing.atMs < 0 ? withArguments(tr(key::missingInside), {seconds(missing.ms)})
                                 : withArguments(tr(key::missingAt), {seconds(missing.ms),
                                                                      msToTimeCode(int32_t(missing.atMs))});
    }
    return text;
}
