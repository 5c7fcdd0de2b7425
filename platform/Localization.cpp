// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Localization.h"

#include "platform/SystemLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

namespace platform {
namespace {

// Installs the program's translation table with Qt's matching one, and looks texts up by id.
// installTranslator drops the previous pair, loads a table for the locale or else the English one,
// and lets the table actually found choose Qt's language. Two function-local statics own the
// installed translators, and removeTranslator empties both.
constexpr auto kTablePrefix = "splicer";
constexpr auto kTableFolder = ":/i18n";

// Qt does not take ownership of an installed translator, so it must be kept alive here for as long
// as it is in use.
std::unique_ptr<QTranslator>& installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// Qt's own texts (the standard buttons of alerts and dialogs), in the language of our table.
std::unique_ptr<QTranslator>& installedQt()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// The language comes from the loaded table, not the locale: when a French locale falls back to the
// English table, Qt's buttons stay English as well.
void installQtTable(const QString& language)
{
    auto translator = std::make_unique<QTranslator>();
    // English is what Qt's texts are written in; a missing package leaves them so.
    if (language.isEmpty() || language.startsWith(QLatin1String("en")) ||
        !translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    installedQt() = std::move(translator);
}

// "splicer_zh_CN.qm" -> "zh_CN"
QString tableName(const QTranslator& translator)
{
    const QString base = QFileInfo(translator.filePath()).completeBaseName();
    // Drops the prefix and its underscore, 7 + 1 characters.
    return base.mid(QString::fromLatin1(kTablePrefix).size() + 1);
}

std::unique_ptr<QTranslator> loadTable(const QLocale& locale)
{
    auto translator = std::make_unique<QTranslator>();
    // Qt also tries shorter names for the locale, such as splicer_zh after splicer_zh_CN, before
    // this fails.
    if (translator->load(locale, kTablePrefix, "_", kTableFolder))
        return translator;
    if (translator->load(QStringLiteral("%1_en").arg(kTablePrefix), kTableFolder))
        return translator;
    return nullptr;
}

} // namespace

QString localized(const char* key)
{
    // An id that no installed table knows comes back as the id itself.
    return qtTrId(key);
}

QString localized(const QString& key)
{
    // The bytes need a named owner, since qtTrId is given only a pointer into them.
    const QByteArray id = key.toUtf8();
    return qtTrId(id.constData());
}

std::string localizedText(std::string_view key)
{
    // A string_view need not end in a null character, which qtTrId relies on, hence the copy.
    const std::string id(key);
    return qtTrId(id.c_str()).toStdString();
}

QString installTranslator()
{
    return installTranslator(QLocale::system());
}

QString installTranslator(const QLocale& locale)
{
    // Runs before loading, so a failed load leaves no table installed rather than the earlier one.
    removeTranslator();
    std::unique_ptr<QTranslator> translator = loadTable(locale);
    if (!translator) {
        qCWarning(splicerLog) << "no localisation table found for" << locale.name();
        return {};
    }
    QCoreApplication::installTranslator(translator.get());
    installed() = std::move(translator);
    // Reads the name through installed(), so the table must have been moved there first.
    installQtTable(tableName(*installed()));
    return tableName(*installed());
}

void removeTranslator()
{
    if (installedQt()) {
        QCoreApplication::removeTranslator(installedQt().get());
        installedQt().reset();
    }
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
}

} // namespace platform
