// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The profile property list: the choices the joiner settings dialog offers.
// Top level: array of entries {"name": text, "setInfo": [ {"name": text, "arrayValue": [text...]} ]}.
// A missing or malformed list, or one whose top level is not an array, gives no entries.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct ProfileSettingItem {
    std::string name;                // "encoder", "bitrate", "sample", "channel" (others are kept, callers skip them)
    std::vector<std::string> arrayValue; // texts only; non-text values are dropped
};

struct ProfileEntry {
    std::optional<std::string> name; // absent when the entry has no text "name"
    std::vector<ProfileSettingItem> setInfo;
};

std::vector<ProfileEntry> loadProfileFile(const std::string& path);
std::vector<ProfileEntry> loadProfileBytes(const char* data, std::size_t size); // XML or binary plist
