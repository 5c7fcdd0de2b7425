// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// User-visible texts looked up by short keys in id-based translation tables
// (":/i18n/splicer_<locale>.qm"). A key without a text yields the key itself.

#include <QLocale>
#include <QMap>
#include <QString>
#include <QTranslator>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The text of `key` in the installed table, or `key` when there is none.
QString localized(const char* key);
QString localized(const QString& key);
// The same lookup in the shape the shared (Qt-free) steps take a translator in.
std::string localizedText(std::string_view key);

// Installs the table for the system locale, falling back to English.
// Returns the name of the loaded table ("en", "zh_CN"), empty when none loaded.
QString installTranslator();
// Installs the table for `locale` (falling back to English); replaces an earlier one.
QString installTranslator(const QLocale& locale);
// Removes the installed table; every lookup then yields its key.
void removeTranslator();

// Test seam: while alive, the given keys answer with the given texts, ahead of the table.
class LocalizationOverride {
public:
    explicit LocalizationOverride(QMap<QString, QString> texts);
    ~LocalizationOverride();
    LocalizationOverride(const LocalizationOverride&) = delete;
    LocalizationOverride& operator=(const LocalizationOverride&) = delete;

private:
    std::unique_ptr<QTranslator> translator_;
};

} // namespace platform
