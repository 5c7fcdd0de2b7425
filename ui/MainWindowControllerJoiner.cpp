// SPDX-License-Identifier: GPL-3.0-or-later
// The joiner view's controller, and opening several files at once in the joiner.
#include "ui/MainWindowController.h"

#include "model/ConverterInfo.h"
#include "ui/ConverterController.h"
#include "ui/JoinerController.h"
#include "ui/SegmentedControl.h"

#include <QMainWindow>

// Builds the JoinerController from the window's widget pointers and four callbacks into this
// controller, through which the joiner asks for the output folder or opens a converter.
// openInJoiner uses joiner_ without a check, so createJoiner has to run before it.
void MainWindowController::createJoiner()
{
    JoinerController::Outlets outlets;
    outlets.window = mMainWindow;
    outlets.mTableView = mTableView;
    outlets.mButJoinAdd = mButJoinAdd;
    outlets.mButJoinRemove = mButJoinRemove;
    outlets.mButJoinRemoveAll = mButJoinRemoveAll;
    outlets.mButJoinMoveup = mButJoinMoveup;
    outlets.mButJoinMovedown = mButJoinMovedown;
    outlets.mButJoinSetting = mButJoinSetting;
    outlets.mButJoinConvert = mButJoinConvert;
    JoinerController::Host host;
    // The callbacks hold a plain this, so they must not be called after this controller is gone.
    host.addNewObject2 = [this](const QUrl& url) { return addNewObject2(url); };
    host.setFileLoaded = [this](bool loaded) { setFileLoaded(loaded); };
    host.outputFolder = [this] { return outputFolder(); };
    host.showConverterFrom = [this](const ConverterInfo& info) { converterController().showConverterFrom(info); };
    joiner_ = std::make_unique<JoinerController>(outlets, std::move(host));
}

void MainWindowController::openInJoiner(const QStringList& paths)
{
    if (shownView() != View::Joiner) {
        mButtonSeg->setSelectedSegment(1);
        // Runs the same handler that a user's click on a segment reaches through connectActions.
        button_segSelected(mButtonSeg);
    }
    joiner_->addFiles(paths);
}
