// SPDX-License-Identifier: GPL-3.0-or-later
// The real application, told to join the files named after the folder into that folder as
// soon as its window is up; the signal tests stop it from outside.
// Usage: splicer_signal_harness FOLDER FILE FILE...

#include "ui/ApplicationMain.h"
#include "ui/MainWindowController.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    std::vector<char*> words{argv[0]};
    words.insert(words.end(), argv + 2, argv + argc);
    int count = int(words.size());
    words.push_back(nullptr);
    const int status = applicationMain(count, words.data(), [folder](MainWindowController& c) {
        c.window()->findChild<QLineEdit*>(QStringLiteral("mTextOutput"))->setText(folder);
        c.window()->findChild<QPushButton*>(QStringLiteral("mButJoinConvert"))->click();
    });
    std::fflush(nullptr);
    std::_Exit(status); // as the application's own main
}
