#pragma once
// The open-picture dialog: Qt's own file dialog (not the desktop's, which has no room for a
// preview) with the picture under the cursor shown beside the file list.

#include <QFileDialog>
#include <QList>
#include <QStringList>

class QLabel;
class TPicturePreview;

class TOpenPictureDialog : public QFileDialog {
    Q_OBJECT

public:
    // Pairs of description and patterns, separated by '|'; patterns separated by ';'.
    static const QString kFilter;

    explicit TOpenPictureDialog(QWidget *owner);

    // Runs the dialog; the chosen files' full paths in the dialog's order, or none when cancelled.
    static QStringList Choose(QWidget *owner);

    struct TFilter {
        QString description;
        QStringList patterns;
    };
    static QList<TFilter> ParseFilter(const QString &filter);

    TPicturePreview *Preview() const { return FPreview; }

private:
    static QString &LastFolder();
    static QString StartFolder();
    void ApplyPatterns(const QString &description);
    void ShowPreview(const QString &path);

    QList<TFilter> FFilters;
    TPicturePreview *FPreview = nullptr;
    QLabel *FPictureSize = nullptr;
};
