// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Localization.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Checks text lookup against the English and Chinese tables and against the program's own sources.
// One test scans the source tree, located by SPLICER_SOURCE_DIR, for the keys in use, looks each
// of them up in both languages and then compares the message ids of the two .ts files. The
// installed translator is shared by the whole process, so the fixture restores English after each
// test, which lets a test end with another table installed, or with none.
QString sourceDir() { return qEnvironmentVariable("SPLICER_SOURCE_DIR"); }

// Every key the application looks up, read from its sources: a literal handed to localized()
// or to a tooltip helper, and every constant of the shared message keys.
QSet<QString> keysInSources()
{
    // Matches localized("bf"), localized(QStringLiteral("bf")) and a call to any function whose
    // name ends in Tooltip, capturing bf each time. A key passed in a variable is not seen here,
    // which is why the shared constants have a pattern of their own.
    const QRegularExpression literal(R"re((?:localized|Tooltip)\((?:QStringLiteral\()?"([^"]+)")re");
    const QRegularExpression constant(R"re(constexpr const char\* \w+ = "([^"]+)")re");
    QSet<QString> keys;
    for (const char* folder : {"ui", "platform", "waveform", "player", "model"}) {
        QDirIterator files(sourceDir() + "/" + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            // Only the shared key header is read for constants, since a string constant elsewhere
            // need not be a key.
            const QRegularExpression& pattern =
                file.fileName().endsWith("model/MessageKeys.h") ? constant : literal;
            for (auto it = pattern.globalMatch(text); it.hasNext();)
                keys.insert(it.next().captured(1));
        }
    }
    return keys;
}

class Localization : public ::testing::Test {
protected:
    // Runs even when a fatal assertion ends a test early, so the next test does not start in the
    // wrong language.
    void TearDown() override { installTranslator(QLocale(QLocale::English)); }
};

QSet<QString> idsInTable(const QString& locale)
{
    QFile file(sourceDir() + "/resources/translations/splicer_" + locale + ".ts");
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
    // An unknown key comes back unchanged; the check of all keys further down relies on this to
    // spot a missing text.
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
    // German has no table, so the English one is installed and its name returned. That differs
    // from having no translator at all, where the bare key comes back.
    EXPECT_EQ(installTranslator(QLocale("de_DE")), "en");
    EXPECT_EQ(localized("mp3jq"), "Cutter");
    removeTranslator();
    EXPECT_EQ(localized("mp3jq"), "mp3jq");
}

TEST_F(Localization, EveryKeyHasATextInBothTables)
{
    const QSet<QString> keys = keysInSources();
    // Each way a key is written is seen: a literal, a tooltip helper's, a shared constant.
    for (const char* seen : {"mp3jq", "bf", "zb"})
        EXPECT_TRUE(keys.contains(seen)) << seen;
    for (const char* locale : {"en", "zh_CN"}) {
        // Fatal, because after a fallback to English the lookups below would succeed without
        // testing the table that was asked for.
        ASSERT_EQ(installTranslator(QLocale(locale)), locale);
        for (const QString& key : keys) {
            const QString text = localized(key);
            EXPECT_FALSE(text.trimmed().isEmpty()) << locale << " " << key.toStdString();
            // Text equal to its key means the table has no entry for it.
            EXPECT_NE(text, key) << locale << " " << key.toStdString();
        }
    }
    // Both tables hold the same keys, so a new text is never added to only one of them.
    EXPECT_EQ(idsInTable("en"), idsInTable("zh_CN"));
}

TEST_F(Localization, OverrideWinsWhileAliveAndOtherKeysKeepTheirTexts)
{
    {
        LocalizationOverride texts({{"url", "https://other.example/guide"}});
        EXPECT_EQ(localized("url"), "https://other.example/guide");
        EXPECT_EQ(localized("mp3jq"), "Cutter");
    }
    // The override ended with the block above, and the table's own text returns without a new
    // install.
    EXPECT_EQ(localized("url"), "https://splicer.example/help");
}
