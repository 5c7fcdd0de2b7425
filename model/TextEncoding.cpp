// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TextEncoding.h"

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <uchardet/uchardet.h>

namespace {

// Turns bytes in a named or unknown encoding into UTF-8. decodeText is the entry and settles the
// source encoding; convert then runs iconv from it, and detect asks uchardet only once isValidUtf8
// has refused the bytes. Failures travel back in the result's error field.
bool startsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

DecodedText convert(std::string_view bytes, const std::string& from) {
    DecodedText out;
    out.encoding = from;
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == iconv_t(-1)) {
        out.error = "unknown encoding " + from;
        return out;
    }
    std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    // The single iconv call must fit its whole output, since a full buffer also returns -1 and
    // would read as invalid text. Ten input bytes get 56 bytes of room, and empty input still gets
    // 16.
    std::string result(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = result.data();
    size_t outLeft = result.size();
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
        out.error = "not valid " + from + " text";
        return out;
    }
    result.resize(result.size() - outLeft);
    out.text = std::move(result);
    return out;
}

std::string detect(std::string_view bytes) {
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(), uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0)
        return {};
    // Ends the input so that uchardet settles on a guess; the charset is asked for only after
    // this.
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    return name ? name : "";
}

} // namespace

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow: 0xE2 >> 4 is 0xE, so
        // two. A stray continuation byte such as 0x80 gives -1.
        int follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 pass U+10FFFF. The
        // length test keeps the loop below in bounds: a three-byte lead at index 4 of 6 bytes
        // fails, as 4 + 2 >= 6.
        if (follow < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || i + follow >= text.size())
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

DecodedText decodeText(std::string_view bytes, const std::string& encoding) {
    static constexpr std::string_view utf8Bom = "\xEF\xBB\xBF", le = "\xFF\xFE", be = "\xFE\xFF";
    if (!encoding.empty()) {
        DecodedText out = convert(bytes, encoding);
        // Tested after conversion, because a mark in any Unicode source encoding has by then
        // become these three UTF-8 bytes.
        if (out.ok() && startsWith(out.text, utf8Bom))
            out.text.erase(0, utf8Bom.size());
        return out;
    }
    if (startsWith(bytes, utf8Bom))
        bytes.remove_prefix(utf8Bom.size());
    else if (startsWith(bytes, le))
        return convert(bytes.substr(2), "UTF-16LE");
    else if (startsWith(bytes, be))
        return convert(bytes.substr(2), "UTF-16BE");
    if (isValidUtf8(bytes))
        return {std::string(bytes), "UTF-8", ""};
    const std::string guessed = detect(bytes);
    // Pure ASCII would have passed the UTF-8 test above, so that guess cannot be right here.
    if (guessed.empty() || guessed == "ASCII")
        return {"", "", "the text's encoding cannot be told; name it"};
    return convert(bytes, guessed);
}
