// SPDX-License-Identifier: GPL-3.0-or-later
// The cut: the typed span of the loaded file, or with split points every ticked part, written
// under the progress window.
#include "ui/CutterController.h"

#include <QFile>

#include "engine/CodecFrameSize.h"
#include "engine/ConversionContext.h"
#include "model/CommonAction.h"
#include "model/RunPlan.h"
#include "model/SplitParts.h"
#include "ui/CutterSplits.h"
#include "ui/RunRefusal.h"
#include "waveform/cTextField.h"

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
        host_.showConverterFrom(plan.info);
    else
        showRunRefusal(plan);
}

// Each part's run is planned just before it is written, so a name an earlier part took is
// numbered; the first refusal stops the series.
void CutterController::writeParts()
{
    const SplitPlan& plan = splits_->editor().plan();
    std::string detail;
    const std::string problem =
        checkPlanForWriting(plan, codecFrameSize(QFile::encodeName(mUrl.toLocalFile()).toStdString()).milliseconds(), detail);
    if (!problem.empty())
        return showRefusal(problem, detail);
    const SplitPlan written = plan; // the modal runs keep the window still, but not this copy's source
    for (const TickedPart& part : tickedParts(written)) {
        CutRequest request;
        request.folder = host_.outputFolder().toStdString();
        request.startText = msToTimeCode(part.part.startMs);
        request.endText = msToTimeCode(part.part.endMs);
        request.parseTime = parseLongTimeCodeToMs;
        request.durationMs = mDurationValue;
        request.fileName = mFileName.toStdString();
        request.extension = mExtension.toStdString();
        request.part = labelsForPart(written, part);
        const RunPlan run = planCut(request);
        if (!run.ok())
            return showRunRefusal(run);
        host_.showConverterFrom(run.info);
        const NodeList& list = CommonAction::cutArray();
        if (list.empty() || list.front()->converteState() != kStatusConverted)
            return; // failed or cancelled: the parts after it are not begun
    }
}
