// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NamedImage.h"
#include "platform/Resources.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace platform;

// Checks that bundled images are found by bare name and other resources by name and extension. A
// known name gives a usable icon and pixmap, an unknown one gives null images. The resource tests
// cover the compiled translation tables and compare the bundled profile with its source file.
TEST(NamedImage, EveryNamedImageLoads)
{
    for (const char* name : {"n2play", "n2pause", "n2stop", "black", "bg_black", "mp_thumb",
                             "bg_title", "bg_title_join", "splicer"}) {
        EXPECT_TRUE(hasNamedImage(name)) << name;
        EXPECT_FALSE(namedImage(name).isNull()) << name;
        // An icon can be non-null and still have nothing to draw, so one is rendered as well.
        EXPECT_FALSE(namedImage(name).pixmap(32, 32).isNull()) << name;
        EXPECT_FALSE(namedPixmap(name).isNull()) << name;
    }
}

TEST(NamedImage, PixmapHasNaturalOrRequestedSize)
{
    // The playhead is drawn at its bitmap's own width, so that width must be stable.
    EXPECT_EQ(namedPixmap("mp_thumb").width(), 9);
    EXPECT_EQ(namedPixmap("n2play").size(), QSize(32, 32));
    // The requested size is met exactly in both directions.
    EXPECT_EQ(namedPixmap("bg_black", QSize(200, 40)).size(), QSize(200, 40));
}

TEST(NamedImage, UnknownNamesGiveNullImages)
{
    // The last two point at n2play by path, and that image does load by its bare name, so a name
    // must not be resolved as a path.
    for (const char* name : {"", "no_such_image", "../images/n2play", "images/n2play"}) {
        EXPECT_FALSE(hasNamedImage(name)) << name;
        EXPECT_TRUE(namedImage(name).isNull()) << name;
        EXPECT_TRUE(namedPixmap(name).isNull()) << name;
    }
}

TEST(Resources, LocalisationTablesAreBundled)
{
    EXPECT_FALSE(resourceData("i18n/splicer_en", "qm").isEmpty());
    EXPECT_FALSE(resourceData("i18n/splicer_zh_CN", "qm").isEmpty());
    EXPECT_TRUE(pathForResource("no_such", "plist").isEmpty());
    EXPECT_TRUE(resourceData("no_such", "plist").isEmpty());
}

TEST(Resources, ProfileIsBundledAsTheSourceFile)
{
    QFile source(qEnvironmentVariable("SPLICER_SOURCE_DIR") + "/resources/profile.plist");
    if (!source.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no resources/profile.plist in this tree yet";
    EXPECT_EQ(pathForResource("profile", "plist"), ":/profile.plist");
    // The source is opened without text mode, so this compares raw bytes with no line-ending
    // conversion.
    EXPECT_EQ(resourceData("profile", "plist"), source.readAll());
}
