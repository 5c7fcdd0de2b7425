// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The joiner view and its actions: add (open panel or drop), remove, remove all, move up and
// down, the settings dialog and the join itself. It builds its own view and look. Works on
// the joiner list whichever list the main window has in use, and never touches the cutter's
// file. Main thread only.

#include <QObject>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/OutputSettings.h"

class RunRequest;
class JoinerLoudness;
class JoinerSettingWindowController;
class JoinerTableModel;
class QPushButton;
class QUrl;
class QVariant;
class QWidget;

namespace Ui {
class JoinerView;
}

class JoinerController : public QObject {
    Q_OBJECT
public:
    struct Outlets {
        QWidget* window = nullptr; // parent of sheets and the settings dialog
        QWidget* place = nullptr;  // the view is built inside it
        QPushButton* mButJoinConvert = nullptr;
    };
    // What the main window does for the joiner.
    struct Host {
        // The add step both views share: probes, appends to the list in use, shows the refusal
        // alert itself. 0 accepted, -1 refused.
        std::function<int32_t(const QUrl&)> addAudioFile;
        std::function<void(bool)> setFileLoaded; // also shows or hides the hint picture
        // The output folder as typed, trailing separators trimmed.
        std::function<QString()> outputFolder;
        // Runs the progress window; returns after the run and its worker have ended.
        std::function<void(const RunRequest&)> showProgressWindow;
    };

    JoinerController(const Outlets& outlets, Host host, QObject* parent = nullptr);
    ~JoinerController() override;

    QWidget* view() const { return view_; }
    void setDefaultTooltips();
    // The joiner's part of the window's loaded state: the hint picture shows on an empty list.
    void showLoaded(bool loaded);

    void button_joiner_add(QObject* sender);
    void button_joiner_remove(QObject* sender);
    void button_joiner_remove_all(QObject* sender);
    void button_joiner_moveup(QObject* sender);
    void button_joiner_movedown(QObject* sender);
    void button_joiner_setting(QObject* sender);
    void button_joiner_convert(QObject* sender);
    // A file dropped on the table ("tableViewChange", posted once the drop has returned).
    void onTableViewChange(const QVariant& object);

    // Appends the files in this order, each through the add step; a refused one is reported
    // and the others are still added.
    void addFiles(const QStringList& paths);

    JoinerTableModel* tableModel() const { return model_; }
    // Created by the first press of the settings button; nullptr before.
    JoinerSettingWindowController* settingController() const { return mJoinerSettingWC.get(); }

private:
    void setUpLook();
    void connectActions();
    void setUpTable();
    bool addOne(const QString& path);
    void afterListChanged();
    void reloadTable();
    int selectedRow() const;
    void selectRow(int row);
    void moveSelected(int step);
    void restoreJoinSettings();

    Outlets o_;
    Host host_;
    std::unique_ptr<Ui::JoinerView> ui_;
    QWidget* view_ = nullptr;
    std::vector<int> observerTokens_;
    JoinerTableModel* model_ = nullptr;
    JoinerLoudness* loudness_ = nullptr; // the table's loudness column, measured in the background
    std::unique_ptr<JoinerSettingWindowController> mJoinerSettingWC;
    // The profile as the joiner's last add left it: a file opened in the cutter since then
    // rewrites the shared profile, and the join must not take that file's settings.
    std::unique_ptr<OutputSettings> joinerSetting_;
};
