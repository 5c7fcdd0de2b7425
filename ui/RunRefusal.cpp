// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RunRefusal.h"

#include "model/RunPlan.h"
#include "platform/Alert.h"
#include "platform/Localization.h"

void showRunRefusal(const RunPlan& plan)
{
    QString message = platform::localized(plan.key.c_str());
    const std::string& more = plan.detail.empty() ? plan.subject : plan.detail;
    if (!more.empty())
        message += QStringLiteral("\n\n") + QString::fromStdString(more);
    platform::runAlertPanel(QString(), message);
}
