// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Named notifications with an object, delivered synchronously on the posting thread
// to every observer registered for the name, in registration order.

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

class NotificationCenter {
public:
    using Handler = std::function<void(const QVariant& object)>;

    static NotificationCenter& defaultCenter();

    // Returns a token for removeObserver.
    int addObserver(const QString& name, Handler handler);
    void removeObserver(int token);
    void postNotification(const QString& name, const QVariant& object = {});

private:
    struct Entry { int token; QString name; Handler handler; };
    std::mutex mutex_;
    std::vector<Entry> entries_;
    int nextToken_ = 1;
};

} // namespace platform
