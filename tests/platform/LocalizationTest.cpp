// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Localization.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Every key the application looks up.
const char* const kKeys[] = {
    "mp3jq", "mp3hb", "nykyzjsr", "bf", "zanting", "bftz", "szksjqd", "szjsjqd", "bfjqdl",
    "ksjq", "tjspwj", "sc", "bz", "cssz", "hbcygwj", "szscml", "dkml", "tfwjdzl", "djsbzj",
    "up", "down", "start", "url", "wx", "qcxsr", "mlbcz", "zslgwj", "zb", "wc", "sb", "yqx",
    "dqwj", "wjwc", "wjwczg", "wj1", "jqcg", "jqsb", "task",
    "qx", "qxz", // the progress window's cancel
    "audioFiles", // the open panels' type filter
    "scmlbcz", "scmlbsml", "scmlbkx", "wjmbky", "wjmgc", "bhyj", // output folder and name refusals
    "szgs", "szbmq", "szbtl", "szcyl", "szsd", "szid3", "szid3y", "hbwj", "hbks", "hbjs", "hbzt", // joiner dialog and table
    "bxmc", "bxsm", // what assistive tools hear of the waveform strip
};

class Localization : public ::testing::Test {
protected:
    void TearDown() override { installTranslator(QLocale(QLocale::English)); }
};

QSet<QString> idsInTable(const QString& locale)
{
    QFile file(qEnvironmentVariable("SPLICER_SOURCE_DIR")
               + "/resources/translations/splicer_" + locale + ".ts");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> ids;
    const QRegularExpression id(R"re(<message id="([^"]+)")re");
    for (auto it = id.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();)
        ids.insert(it.next().captured(1));
    return ids;
}

} // namespace

TEST_F(Localization, EnglishTableGivesTextsAndMissingKeysShowThemselves)
{
    EXPECT_EQ(installTranslator(QLocale(QLocale::English)), "en");
    EXPECT_EQ(localized("mp3jq"), "Cutter");
    EXPECT_EQ(localized(QStringLiteral("mp3hb")), "Joiner");
    EXPECT_EQ(localized("no_such_key"), "no_such_key");
    EXPECT_EQ(localized(""), "");
}

TEST_F(Localization, HelpAddressIsAnAbsoluteWebAddressInEveryTable)
{
    for (const char* locale : {"en", "zh_CN"}) {
        installTranslator(QLocale(locale));
        const QUrl url(localized("url"));
        EXPECT_TRUE(url.isValid() && !url.isRelative()) << locale;
        EXPECT_EQ(url.scheme(), "https") << locale;
        EXPECT_EQ(url.host(), "splicer.example") << locale;
    }
    installTranslator(QLocale(QLocale::English));
    EXPECT_EQ(localized("url"), "https://splicer.example/help");
}

TEST_F(Localization, TableFollowsTheLocaleWithEnglishFallback)
{
    EXPECT_EQ(installTranslator(QLocale("zh_CN")), "zh_CN");
    EXPECT_EQ(localized("mp3jq"), QString::fromUtf8("音频剪切"));
    EXPECT_EQ(installTranslator(QLocale("de_DE")), "en");
    EXPECT_EQ(localized("mp3jq"), "Cutter");
    removeTranslator();
    EXPECT_EQ(localized("mp3jq"), "mp3jq");
}

TEST_F(Localization, EveryKeyHasATextInBothTables)
{
    for (const char* locale : {"en", "zh_CN"}) {
        ASSERT_EQ(installTranslator(QLocale(locale)), locale);
        for (const char* key : kKeys) {
            const QString text = localized(key);
            EXPECT_FALSE(text.trimmed().isEmpty()) << locale << " " << key;
            EXPECT_NE(text, QString::fromLatin1(key)) << locale << " " << key;
        }
    }
    // Both tables hold the same keys, so a new text is never added to only one of them.
    const QSet<QString> en = idsInTable("en");
    EXPECT_EQ(en.size(), int(std::size(kKeys)));
    EXPECT_EQ(en, idsInTable("zh_CN"));
}

TEST_F(Localization, OverrideWinsWhileAliveAndOtherKeysKeepTheirTexts)
{
    {
        LocalizationOverride texts({{"url", "https://other.example/guide"}});
        EXPECT_EQ(localized("url"), "https://other.example/guide");
        EXPECT_EQ(localized("mp3jq"), "Cutter");
    }
    EXPECT_EQ(localized("url"), "https://splicer.example/help");
}
