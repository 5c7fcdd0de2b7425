// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ProfileResource.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include <plist/plist.h>

namespace {

// Reads a property list into ProfileEntry values: loadProfileFile gets the bytes, loadProfileBytes
// parses them into a node tree, and readEntries, readSetInfo and readValues walk it level by
// level. A node of the wrong type is skipped or gives an empty result instead of stopping the
// walk. One PlistPtr owns the tree, and the results hold copies of its texts, so they outlive it.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

std::optional<std::string> stringOf(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    char* value = nullptr;
    plist_get_string_val(node, &value);
    if (!value)
        return std::nullopt;
    // libplist hands out a heap copy, which has to be freed once the string has its own.
    std::string text(value);
    free(value);
    return text;
}

bool isArray(plist_t node) { return node && plist_get_node_type(node) == PLIST_ARRAY; }
bool isDict(plist_t node) { return node && plist_get_node_type(node) == PLIST_DICT; }

// Order is kept but positions are not: "a", 5, "b" gives two values, with "b" at index 1.
std::vector<std::string> readValues(plist_t array) {
    std::vector<std::string> values;
    if (!isArray(array))
        return values;
    for (uint32_t i = 0; i < plist_array_get_size(array); ++i)
        if (auto text = stringOf(plist_array_get_item(array, i)))
            values.push_back(*text);
    return values;
}

std::vector<ProfileSettingItem> readSetInfo(plist_t array) {
    std::vector<ProfileSettingItem> items;
    if (!isArray(array))
        return items;
    for (uint32_t i = 0; i < plist_array_get_size(array); ++i) {
        plist_t item = plist_array_get_item(array, i);
        if (!isDict(item))
            continue;
        auto name = stringOf(plist_dict_get_item(item, "name"));
        if (!name)
            continue;
        // An item whose arrayValue is absent or not an array is kept with an empty list.
        items.push_back({*name, readValues(plist_dict_get_item(item, "arrayValue"))});
    }
    return items;
}

std::vector<ProfileEntry> readEntries(plist_t root) {
    std::vector<ProfileEntry> entries;
    if (!isArray(root))
        return entries;
    for (uint32_t i = 0; i < plist_array_get_size(root); ++i) {
        plist_t entry = plist_array_get_item(root, i);
        if (!isDict(entry))
            continue;
        // Unlike a setting item, an entry without a text name is kept.
        entries.push_back({stringOf(plist_dict_get_item(entry, "name")),
                           readSetInfo(plist_dict_get_item(entry, "setInfo"))});
    }
    return entries;
}

} // namespace

std::vector<ProfileEntry> loadProfileBytes(const char* data, std::size_t size) {
    // The parser takes a 32-bit length; without the upper bound the cast below would turn
    // 4294967306 bytes into 10.
    if (!data || size == 0 || size > std::numeric_limits<uint32_t>::max())
        return {};
    plist_t root = nullptr;
    plist_from_memory(data, static_cast<uint32_t>(size), &root); // leaves root null on a parse failure
    // Owning the root before the walk frees the tree even if a vector throws; a null root is never
    // passed to the deleter.
    PlistPtr owner(root);
    return readEntries(root);
}

std::vector<ProfileEntry> loadProfileFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return loadProfileBytes(bytes.data(), bytes.size());
}
