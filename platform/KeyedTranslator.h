// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A translator that answers id-based lookups from a fixed map of key to text.

#include <QMap>
#include <QString>
#include <QTranslator>

namespace platform {

class KeyedTranslator : public QTranslator {
    Q_OBJECT
public:
    explicit KeyedTranslator(QMap<QString, QString> texts);

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation, int n) const override;
    bool isEmpty() const override { return texts_.isEmpty(); }

private:
    QMap<QString, QString> texts_;
};

} // namespace platform
