// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An event filter that hands each event of the watched objects to a function; lets the
// platform layer watch windows without a QObject subclass per use.

#include <QObject>
#include <functional>

namespace platform {

class FunctionEventFilter : public QObject {
    Q_OBJECT
public:
    // Return true from `filter` to stop the event.
    using Filter = std::function<bool(QObject* watched, QEvent* event)>;
    explicit FunctionEventFilter(Filter filter, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Filter filter_;
};

} // namespace platform
