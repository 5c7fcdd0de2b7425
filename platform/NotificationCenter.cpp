// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(const QString& name, Handler handler)
{
    std::lock_guard lock(mutex_);
    const int token = nextToken_++;
    entries_.push_back({token, name, std::move(handler)});
    return token;
}

void NotificationCenter::removeObserver(int token)
{
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::postNotification(const QString& name, const QVariant& object)
{
    // Handlers run without the lock and from a copy, so they may add or remove observers
    // (themselves included) or post again. An observer removed during the post is not
    // called afterwards; one added during the post waits for the next post.
    std::vector<Entry> matching;
    {
        std::lock_guard lock(mutex_);
        for (const Entry& e : entries_)
            if (e.name == name)
                matching.push_back(e);
    }
    for (const Entry& e : matching) {
        {
            std::lock_guard lock(mutex_);
            const bool stillRegistered = std::any_of(entries_.begin(), entries_.end(),
                [&](const Entry& r) { return r.token == e.token; });
            if (!stillRegistered)
                continue;
        }
        e.handler(object);
    }
}

} // namespace platform
