// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/OpenPictureDialog.h"

#include "gui/dialogs/PicturePreview.h"
#include "core/PictureFormat.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

// "All" offers every picture a folder would give (pictureSuffixes), then one entry a kind.
const QString OpenPictureDialog::kFilter = [] {
    QStringList all;
    for (const QString &suffix : pictureSuffixes())
        all << QStringLiteral("*.") + suffix;
    const QString patterns = all.join(QLatin1Char(';'));
    return QStringLiteral("All (%1)|%1|").arg(patterns)
           + QStringLiteral(
               "Bitmaps (*.bmp)|*.bmp|"
               "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
               "PNG Image File (*.png)|*.png|GIF Image File (*.gif)|*.gif|"
               "TIFF Image File (*.tif;*.tiff)|*.tif;*.tiff|WebP Image File (*.webp)|*.webp|"
               "HEIF Image File (*.heic;*.heif)|*.heic;*.heif|AVIF Image File (*.avif)|*.avif");
}();

namespace {
const QString kNoPicture = QStringLiteral("(无)");
}

QList<OpenPictureDialog::Filter> OpenPictureDialog::parseFilter(const QString &filter)
{
    QList<Filter> filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    return filters;
}

OpenPictureDialog::OpenPictureDialog(QWidget *owner)
    : QFileDialog(owner)
    , m_filters(parseFilter(kFilter))
{
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle(QStringLiteral("打开"));
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setSizeGripEnabled(true);
    setDirectory(startFolder());
    setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围:"));
    setLabelText(QFileDialog::FileName, QStringLiteral("文件名(&N):"));
    setLabelText(QFileDialog::FileType, QStringLiteral("文件类型(&T):"));
    setLabelText(QFileDialog::Accept, QStringLiteral("打开(&O)"));
    setLabelText(QFileDialog::Reject, QStringLiteral("取消"));

    // The descriptions are shown as they are written. Qt reads patterns only when they are
    // separated by spaces, so each filter's patterns are handed to the file list directly.
    QStringList descriptions;
    for (const Filter &f : std::as_const(m_filters))
        descriptions << f.description;
    setNameFilters(descriptions);
    applyPatterns(descriptions.value(0));
    connect(this, &QFileDialog::filterSelected, this, &OpenPictureDialog::applyPatterns);

    // The preview column beside the file list, and the read-only box, shown checked.
    auto *previewColumn = new QFrame(this);
    previewColumn->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *column = new QVBoxLayout(previewColumn);
    m_pictureSize = new QLabel(kNoPicture, previewColumn);
    m_pictureSize->setAlignment(Qt::AlignCenter);
    m_preview = new PicturePreview(previewColumn);
    m_preview->setMinimumSize(180, 180);
    column->addWidget(m_pictureSize);
    column->addWidget(m_preview, 1);
    auto *readOnly = new QCheckBox(QStringLiteral("以只读方式打开(&R)"), this);
    readOnly->setChecked(true);
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        grid->addWidget(previewColumn, 1, grid->columnCount(), 1, 1);
        grid->addWidget(readOnly, grid->rowCount(), 1);
    }
    resize(760, 440);

    connect(this, &QFileDialog::currentChanged, this, &OpenPictureDialog::showPreview);
}

void OpenPictureDialog::applyPatterns(const QString &description)
{
    for (const Filter &f : std::as_const(m_filters)) {
        if (f.description != description)
            continue;
        if (auto *model = findChild<QFileSystemModel *>())
            model->setNameFilters(f.patterns);
        return;
    }
}

void OpenPictureDialog::showPreview(const QString &path)
{
    const QImage picture = loadPreviewPicture(path);
    if (picture.isNull()) {
        m_preview->clear();
        m_pictureSize->setText(kNoPicture);
        return;
    }
    m_preview->setPicture(picture);
    m_pictureSize->setText(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height()));
}

QString &OpenPictureDialog::lastFolder()
{
    static QString folder;
    return folder;
}

QString OpenPictureDialog::startFolder()
{
    // Where the user chose from last time; at first the pictures folder, else home.
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

QStringList OpenPictureDialog::choose(QWidget *owner)
{
    OpenPictureDialog dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    lastFolder() = dialog.directory().absolutePath();
    // Qt's dialog answers with '/' also on Windows; the picture list keeps the system's own
    // form, as the first-start list and every list a Windows copy wrote have it.
    QStringList chosen = dialog.selectedFiles();
    for (QString &path : chosen)
        path = QDir::toNativeSeparators(path);
    return chosen;
}

QString OpenPictureDialog::chooseFolder(QWidget *owner)
{
    // Qt's own dialog, as for the pictures: the same look and the same Chinese labels.
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(QStringLiteral("浏览文件夹"));
    dialog.setSizeGripEnabled(true);
    dialog.setDirectory(startFolder());
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件夹(&N):"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型(&T):"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("选择文件夹(&S)"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    dialog.resize(620, 400);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString folder = dialog.selectedFiles().constFirst();
    lastFolder() = folder;   // the next dialog opens inside it
    return QDir::toNativeSeparators(folder);
}
