#include "gui/dialogs/PictureFileDialog.h"

#include "gui/dialogs/PicturePreview.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

const QString TOpenPictureDialog::kFilter = QStringLiteral(
    "All (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|Bitmaps (*.bmp)|*.bmp|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");

namespace {
const QString kNoPicture = QStringLiteral("(无)");
}

QList<TOpenPictureDialog::TFilter> TOpenPictureDialog::ParseFilter(const QString &filter)
{
    QList<TFilter> filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
    return filters;
}

TOpenPictureDialog::TOpenPictureDialog(QWidget *owner)
    : QFileDialog(owner)
    , FFilters(ParseFilter(kFilter))
{
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle(QStringLiteral("打开"));
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setSizeGripEnabled(true);
    setDirectory(StartFolder());
    setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围:"));
    setLabelText(QFileDialog::FileName, QStringLiteral("文件名(&N):"));
    setLabelText(QFileDialog::FileType, QStringLiteral("文件类型(&T):"));
    setLabelText(QFileDialog::Accept, QStringLiteral("打开(&O)"));
    setLabelText(QFileDialog::Reject, QStringLiteral("取消"));

    // The descriptions are shown as they are written. Qt reads patterns only when they are
    // separated by spaces, so each filter's patterns are handed to the file list directly.
    QStringList descriptions;
    for (const TFilter &f : std::as_const(FFilters))
        descriptions << f.description;
    setNameFilters(descriptions);
    ApplyPatterns(descriptions.value(0));
    connect(this, &QFileDialog::filterSelected, this, &TOpenPictureDialog::ApplyPatterns);

    // The preview column beside the file list, and the read-only box, shown checked.
    auto *previewColumn = new QFrame(this);
    previewColumn->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *column = new QVBoxLayout(previewColumn);
    FPictureSize = new QLabel(kNoPicture, previewColumn);
    FPictureSize->setAlignment(Qt::AlignCenter);
    FPreview = new TPicturePreview(previewColumn);
    FPreview->setMinimumSize(180, 180);
    column->addWidget(FPictureSize);
    column->addWidget(FPreview, 1);
    auto *readOnly = new QCheckBox(QStringLiteral("以只读方式打开(&R)"), this);
    readOnly->setChecked(true);
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        grid->addWidget(previewColumn, 1, grid->columnCount(), 1, 1);
        grid->addWidget(readOnly, grid->rowCount(), 1);
    }
    resize(760, 440);

    connect(this, &QFileDialog::currentChanged, this, &TOpenPictureDialog::ShowPreview);
}

void TOpenPictureDialog::ApplyPatterns(const QString &description)
{
    for (const TFilter &f : std::as_const(FFilters)) {
        if (f.description != description)
            continue;
        if (auto *model = findChild<QFileSystemModel *>())
            model->setNameFilters(f.patterns);
        return;
    }
}

void TOpenPictureDialog::ShowPreview(const QString &path)
{
    const QImage picture = LoadPreviewPicture(path);
    if (picture.isNull()) {
        FPreview->Clear();
        FPictureSize->setText(kNoPicture);
        return;
    }
    FPreview->SetPicture(picture);
    FPictureSize->setText(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height()));
}

QString &TOpenPictureDialog::LastFolder()
{
    static QString folder;
    return folder;
}

QString TOpenPictureDialog::StartFolder()
{
    // Where the user chose from last time; at first the pictures folder, else home.
    if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir())
        return LastFolder();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

QStringList TOpenPictureDialog::Choose(QWidget *owner)
{
    TOpenPictureDialog dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    LastFolder() = dialog.directory().absolutePath();
    return dialog.selectedFiles();
}
