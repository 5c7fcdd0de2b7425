// SPDX-License-Identifier: GPL-3.0-or-later
// The cut: the typed span of the loaded file, written under the progress window.
#include "ui/CutterController.h"

#include "model/RunPlan.h"
#include "ui/RunRefusal.h"
#include "waveform/cTextField.h"

void CutterController::button_cutter_convert(QObject*)
{
    fileStop();
    if (!host_.fileLoaded())
        return;
    CutRequest request;
    request.folder = host_.outputFolder().toStdString();
    request.startText = mTextStartPoint->text().toStdString();
    request.endText = mTextEndPoint->text().toStdString();
    request.durationMs = mDurationValue;
    request.fileName = mFileName.toStdString();
    request.extension = mExtension.toStdString();
    const RunPlan plan = planCut(request);
    if (plan.ok())
        host_.showConverterFrom(plan.info);
    else
        showRunRefusal(plan);
}
