// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Localization.h"

#include "platform/KeyedTranslator.h"

#include <QCoreApplication>

namespace platform {

LocalizationOverride::LocalizationOverride(QMap<QString, QString> texts)
    : translator_(std::make_unique<KeyedTranslator>(std::move(texts)))
{
    // The translator installed last is asked first, so these texts win over the table.
    QCoreApplication::installTranslator(translator_.get());
}

LocalizationOverride::~LocalizationOverride()
{
    QCoreApplication::removeTranslator(translator_.get());
}

} // namespace platform
