// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open-picture dialog: Qt's own file dialog (not the desktop's, which has no room for a
// preview) with the picture under the cursor shown beside the file list; and the folder
// dialog of "添加文件夹".

#include <QFileDialog>
#include <QList>
#include <QStringList>

class QLabel;
class PicturePreview;

class OpenPictureDialog : public QFileDialog {
    Q_OBJECT

public:
    // Pairs of description and patterns, separated by '|'; patterns separated by ';'.
    static const QString kFilter;

    explicit OpenPictureDialog(QWidget *owner);

    // Runs the dialog; the chosen files' full paths in the dialog's order, or none when cancelled.
    // The paths come in the system's own form (backslashes on Windows).
    static QStringList choose(QWidget *owner);
    // Asks for a folder in a dialog of the same kind; its full path in the system's own
    // form, empty when cancelled.
    static QString chooseFolder(QWidget *owner);

    struct Filter {
        QString description;
        QStringList patterns;
    };
    static QList<Filter> parseFilter(const QString &filter);

    PicturePreview *preview() const { return m_preview; }

private:
    static QString &lastFolder();
    static QString startFolder();
    void applyPatterns(const QString &description);
    void showPreview(const QString &path);

    QList<Filter> m_filters;
    PicturePreview *m_preview = nullptr;
    QLabel *m_pictureSize = nullptr;
};
