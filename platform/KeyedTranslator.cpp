// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyedTranslator.h"

namespace platform {

KeyedTranslator::KeyedTranslator(QMap<QString, QString> texts) : texts_(std::move(texts))
{
}

QString KeyedTranslator::translate(const char* context, const char* sourceText,
                                   const char*, int) const
{
    // Id-based lookups come without a context; leave every other lookup to the tables.
    if ((context && *context) || !sourceText)
        return {};
    return texts_.value(QString::fromUtf8(sourceText));
}

} // namespace platform
