#include "uWallPaper.h"

#include "uConfig.h"
#include "uErrors.h"
#include "uJpegToBmp.h"
#include "wallpaper/DesktopWallpaper.h"

#include <QFile>
#include <QFileInfo>

bool IsJpgFile(const QString &path)
{
    // A substring test over the whole path, not an extension test.
    const QString upper = path.toUpper();
    return upper.contains(QLatin1String(".JPG")) || upper.contains(QLatin1String(".JPEG"));
}

bool IsBitmapFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "BM";
}

TWallPaper::TWallPaper(TDesktopWallpaper &desktop)
    : FPicFile(std::make_unique<TLocalPicFile>())
    , FDesktop(desktop)
{
}

TWallPaper::TWallPaper(TDesktopWallpaper &desktop, TLocalPicFile::TEmptyStart empty)
    : FPicFile(std::make_unique<TLocalPicFile>(empty))
    , FDesktop(desktop)
{
}

TWallPaper::~TWallPaper() = default;

QString TWallPaper::BitmapFileName()
{
    return GetConfig().FAppPath + QStringLiteral("Wallpaper.bmp");
}

void TWallPaper::Notify(const QString &message)
{
    if (FOnShowMessage)
        FOnShowMessage(message);
}

void TWallPaper::ApplyCurrentPicture()
{
    const qint32 index = FPicFile->GetCurrentIndex();
    if (index == -1)
        return;
    QString path = FPicFile->Item(index);

    if (!QFileInfo(path).isFile()) {
        Notify(QStringLiteral("图片 ") + path + QStringLiteral(" 不存在。"));
        return;
    }
    if (IsJpgFile(path) && !IsBitmapFile(path)) {
        try {
            ConvertJpgToBmp(path, BitmapFileName());
        } catch (const std::exception &) {
            Notify(path + QStringLiteral(" 图片转换失败。"));
        }
        // Also after a failure: the bitmap of an earlier conversion, if any, is shown again.
        path = BitmapFileName();
    }
    // Never a path without a file: several desktops would keep it and show nothing from
    // then on. Without an earlier bitmap, the desktop keeps what it shows.
    if (QFileInfo(path).isFile())
        FDesktop.SetWallpaper(path);
}

void TWallPaper::PriorPicture()
{
    FPicFile->MovePrior();
    ApplyCurrentPicture();
}

void TWallPaper::NextPicture()
{
    FPicFile->MoveNext();
    ApplyCurrentPicture();
}

void TWallPaper::DeleteCurrentPicture()
{
    FPicFile->DeleteCurrent();
    NextPicture();
}

QStringList TWallPaper::GetPicList()
{
    return FPicFile->GetPicList();
}

void TWallPaper::SavePicList(const QStringList &list)
{
    FPicFile->SavePicList(list);
}

void TWallPaper::ReloadPicList()
{
    FPicFile->ReloadPicList();
}

QString TWallPaper::GetCurrentFileName()
{
    return FPicFile->Item(FPicFile->GetCurrentIndex());
}

void TWallPaper::ConvertJpgToBmp(const QString &source, const QString &dest)
{
    // "JpgCompressQuality" only matters when writing JPEG files, so decoding ignores it.
    ConvertJpgToBmpFile(source, dest);
}
