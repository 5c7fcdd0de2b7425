// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text files of unknown encoding (cue sheets) as UTF-8: a byte-order mark decides first
// (UTF-8, UTF-16 LE or BE), then valid UTF-8 is taken as it is, and anything else is guessed
// by uchardet. A guess can be wrong on short texts, so the caller may name the encoding.

#include <string>
#include <string_view>

struct DecodedText {
    std::string text;     // UTF-8, without a byte-order mark
    std::string encoding; // the encoding read ("UTF-8", "UTF-16LE", "WINDOWS-1251", ...)
    std::string error;    // why it could not be read; text is empty then
    bool ok() const { return error.empty(); }
};

// encoding: "" detects; any name iconv knows reads the bytes as that encoding (a byte-order
// mark of that encoding is dropped).
DecodedText decodeText(std::string_view bytes, const std::string& encoding = "");

bool isValidUtf8(std::string_view text);
