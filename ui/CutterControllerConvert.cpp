// SPDX-License-Identifier: GPL-3.0-or-later
// The cut: the typed span of the loaded file, written under the progress window.
#include "ui/CutterController.h"

#include "model/ConvertChecks.h"
#include "model/ConverterInfo.h"
#include "platform/Alert.h"
#include "platform/Localization.h"
#include "ui/ConverterController.h"
#include "ui/MainWindowController.h"
#include "waveform/cTextField.h"

void CutterController::button_cutter_convert(QObject*)
{
    fileStop();
    if (!main_.mFileLoaded)
        return;
    const CutTimesCheck times = checkCutTimes(mTextStartPoint->text().toStdString(),
                                              mTextEndPoint->text().toStdString(), mDurationValue);
    if (!times.ok) {
        platform::runAlertPanel(QString(), platform::localized(times.key.c_str()));
        return;
    }
    const QString output = main_.checkedOutputPath();
    if (output.isEmpty())
        return;
    ConverterInfo info;
    info.setIsCutter(1);
    info.setFullPath(output.toStdString());
    setCutTimes(times.startMs, times.endMs);
    main_.converterController().showConverterFrom(info);
}
