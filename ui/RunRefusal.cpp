// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RunRefusal.h"

#include "model/RunPlan.h"
#include "platform/Alert.h"
#include "platform/Localization.h"

// Turns a refused plan into a single alert: showRunRefusal and direct callers meet in showRefusal,
// which looks up the key's localized text and adds the detail after a blank line only when there
// is one.
std::string refusalDetail(const RunPlan& plan)
{
    return plan.detail.empty() ? plan.subject : plan.detail;
}

void showRunRefusal(const RunPlan& plan)
{
    showRefusal(plan.key, refusalDetail(plan));
}

void showRefusal(const std::string& key, const std::string& detail)
{
    QString message = platform::localized(key.c_str());
    if (!detail.empty())
        message += QStringLiteral("\n\n") + QString::fromStdString(detail);
    platform::runAlertPanel(QString(), message);
}
