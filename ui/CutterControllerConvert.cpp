// SPDX-License-Identifier: GPL-3.0-or-later
// The cut: the typed span of the loaded file, written under the progress window, and the
// name it takes in the output folder.
#include "ui/CutterController.h"

#include "model/ConvertChecks.h"
#include "model/ConverterInfo.h"
#include "model/OutputName.h"
#include "model/TimeCode.h"
#include "platform/Alert.h"
#include "platform/Localization.h"
#include "waveform/cTextField.h"

void CutterController::button_cutter_convert(QObject*)
{
    fileStop();
    if (!host_.fileLoaded())
        return;
    const CutTimesCheck times = checkCutTimes(mTextStartPoint->text().toStdString(),
                                              mTextEndPoint->text().toStdString(), mDurationValue);
    if (!times.ok) {
        platform::runAlertPanel(QString(), platform::localized(times.key.c_str()));
        return;
    }
    const QString output = host_.checkedOutputPath();
    if (output.isEmpty())
        return;
    ConverterInfo info;
    info.setIsCutter(1);
    info.setFullPath(output.toStdString());
    setCutTimes(times.startMs, times.endMs);
    host_.showConverterFrom(info);
}

OutputPath CutterController::outputPathIn(const std::string& folder) const
{
    return cutOutputPath(folder, mFileName.toStdString(), mExtension.toStdString(),
                         parseSpecificStringToMs(mTextStartPoint->text().toStdString()),
                         parseSpecificStringToMs(mTextEndPoint->text().toStdString()));
}
