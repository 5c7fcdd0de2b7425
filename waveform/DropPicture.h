// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture of the main window that takes any dropped file: the first dropped path is
// posted as "dropFileChange" (QVariant holding a QString) and the main window decides
// whether it can use it.

#include <QLabel>

class DropPicture : public QLabel {
    Q_OBJECT
public:
    explicit DropPicture(QWidget* parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
