// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "model/ProfileResource.h"

namespace {

// The length is passed explicitly, so the loader sees exactly these bytes. An empty string
// therefore reaches it as zero bytes, much like the null pointer case that is tested separately.
std::vector<ProfileEntry> load(const std::string& xml) { return loadProfileBytes(xml.data(), xml.size()); }

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body + "</plist>";
}

// The result points into the entry's own setInfo, so it holds only as long as the entry lives and
// its settings are not changed. The name must match exactly, case included. The first match wins,
// and nullptr means no such setting.
const ProfileSettingItem* item(const ProfileEntry& entry, const std::string& name) {
    for (const auto& i : entry.setInfo)
        if (i.name == name)
            return &i;
    return nullptr;
}

} // namespace

TEST(ProfileResource, ShippedProfileOffersMp3Choices) {
    auto entries = loadProfileFile(SPLICER_PROFILE_PLIST);
    ASSERT_EQ(entries.size(), 1u);
    const ProfileEntry& mp3 = entries[0];
    ASSERT_TRUE(mp3.name);
    // This has to stop the test on failure, because the lines after it dereference what item()
    // returns without checking.
    ASSERT_TRUE(item(mp3, "encoder") && item(mp3, "bitrate") && item(mp3, "sample") && item(mp3, "channel"));
    const auto& bitrates = item(mp3, "bitrate")->arrayValue;
    ASSERT_GE(bitrates.size(), 3u);
    EXPECT_EQ(std::atoi(bitrates[2].c_str()), 128); // the settings dialog's default
    // atoi reads the leading digits, so these checks are about the number each choice starts with,
    // not its whole text.
    EXPECT_EQ(std::atoi(bitrates.front().c_str()), 32);
    EXPECT_EQ(std::atoi(bitrates.back().c_str()), 320);
    EXPECT_EQ(item(mp3, "sample")->arrayValue.size(), 4u);
    EXPECT_EQ(item(mp3, "channel")->arrayValue.size(), 2u);
}

TEST(ProfileResource, MissingMalformedOrNonArrayListsGiveNoEntries) {
    EXPECT_TRUE(loadProfileFile("/nonexistent/profile.plist").empty());
    EXPECT_TRUE(load("").empty());
    EXPECT_TRUE(load("<plist><array><dict><key>name</key>").empty());
    // A well-formed plist whose root is a dictionary: it is not taken as a list of one entry.
    EXPECT_TRUE(load(plist("<dict><key>name</key><string>MP3</string></dict>")).empty());
    EXPECT_TRUE(loadProfileBytes(nullptr, 0).empty());
}

TEST(ProfileResource, KeepsEntriesInOrderWithAndWithoutSettings) {
    auto entries = load(plist(
        "<array>"
        "<dict><key>name</key><string>Plain</string></dict>"
        "<dict><key>setInfo</key><array>"
        "<dict><key>name</key><string>Bitrate</string><key>arrayValue</key><array><string>1</string></array></dict>"
        "<dict><key>name</key><string>sample</string><key>arrayValue</key>"
        "<array><string>44100</string><integer>48000</integer><string>22050</string></array></dict>"
        "</array></dict>"
        "</array>"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Plain");
    EXPECT_TRUE(entries[0].setInfo.empty());
    // An entry without a name key is still kept, with its name unset.
    EXPECT_FALSE(entries[1].name);
    ASSERT_EQ(entries[1].setInfo.size(), 2u);
    EXPECT_EQ(entries[1].setInfo[0].name, "Bitrate"); // names are kept exactly; readers compare exactly
    // The integer between the two strings is left out, and the strings around it keep their order.
    EXPECT_EQ(entries[1].setInfo[1].arrayValue, (std::vector<std::string>{"44100", "22050"}));
}
