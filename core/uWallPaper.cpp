#include "core/uWallPaper.h"

#include "core/uConfig.h"
#include "base/uErrors.h"
#include "core/uJpegToBmp.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <QFileInfo>

bool IsJpgFile(const QString &path)
{
    // A substring test over the whole path, not an extension test.
    const QString upper = path.toUpper();
    return upper.contains(QLatin1String(".JPG")) || upper.contains(QLatin1String(".JPEG"));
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
    if (IsJpgFile(path)) {
        try {
            ConvertJpgToBmp(path, BitmapFileName());
        } catch (const std::exception &) {
            Notify(path + QStringLiteral(" 图片转换失败。"));
        }
        // Also after a failure: the bitmap of an earlier conversion, if any, is shown again.
        path = BitmapFileName();
    }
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
