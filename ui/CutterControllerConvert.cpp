// SPDX-License-Identifier: GPL-3.0-or-later
// The cut: the typed span of the loaded file, or with split points every ticked part, written
// under the progress window.
#include "ui/CutterController.h"

#include <QFile>

#include "engine/ffmpeg/CodecFrameSize.h"
#include "model/PartSeries.h"
#include "model/RunPlan.h"
#include "ui/CutterSplits.h"
#include "ui/RunRefusal.h"
#include "waveform/TimeField.h"

void CutterController::button_cutter_convert(QObject*)
{
    fileStop();
    if (!host_.fileLoaded())
        return;
    if (splits_->editor().hasPoints())
        return writeParts();
    CutRequest request;
    request.folder = host_.outputFolder().toStdString();
    request.startText = mTextStartPoint->text().toStdString();
    request.endText = mTextEndPoint->text().toStdString();
    request.durationMs = mDurationValue;
    request.fileName = mFileName.toStdString();
    request.extension = mExtension.toStdString();
    const RunPlan plan = planCut(request);
    if (plan.ok())
        host_.showProgressWindow(plan.info);
    else
        showRunRefusal(plan);
}

// Every ticked part under one progress window; checked first as a whole, so no part is
// written of a plan that cannot be written entirely.
void CutterController::writeParts()
{
    const SplitPlan& plan = splits_->editor().plan();
    std::string detail;
    const std::string problem =
        checkPlanForWriting(plan, codecFrameSize(QFile::encodeName(mUrl.toLocalFile()).toStdString()).milliseconds(), detail);
    if (!problem.empty())
        return showRefusal(problem, detail);
    const SplitSource source{mDurationValue, mFileName.toStdString(), mExtension.toStdString()};
    host_.showPartsFrom(partSeries(plan, source, host_.outputFolder().toStdString()));
}
