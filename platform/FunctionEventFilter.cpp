// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FunctionEventFilter.h"

namespace platform {

// Adapts a callable to Qt's event filter interface; a parent, when given, owns the object.
FunctionEventFilter::FunctionEventFilter(Filter filter, QObject* parent)
    : QObject(parent), filter_(std::move(filter))
{
}

bool FunctionEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The base class is asked only when the function lets the event pass.
    return filter_(watched, event) || QObject::eventFilter(watched, event);
}

} // namespace platform
