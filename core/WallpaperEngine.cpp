// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WallpaperEngine.h"

#include "base/Errors.h"
#include "core/JpegToBmp.h"
#include "core/PictureFormat.h"
#include "core/PictureToBmp.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <QFile>
#include <QFileInfo>

bool isJpegFile(const QString &path)
{
    // A substring test over the whole path, not an extension test.
    const QString upper = path.toUpper();
    return upper.contains(QLatin1String(".JPG")) || upper.contains(QLatin1String(".JPEG"));
}

WallpaperEngine::WallpaperEngine(DesktopWallpaper &desktop, Config &settings, const ProgramFiles &files,
                                 const text::Utf8Codecs &codecs)
    : m_picFile(std::make_unique<PictureListFile>(settings, files, codecs))
    , m_desktop(desktop)
    , m_bitmapFile(files.bitmap)
{
}

WallpaperEngine::WallpaperEngine(DesktopWallpaper &desktop, Config &settings, const ProgramFiles &files,
                                 const text::Utf8Codecs &codecs, PictureListFile::EmptyStart empty)
    : m_picFile(std::make_unique<PictureListFile>(settings, files, codecs, empty))
    , m_desktop(desktop)
    , m_bitmapFile(files.bitmap)
{
}

WallpaperEngine::~WallpaperEngine() = default;

void WallpaperEngine::notify(const QString &message)
{
    if (onShowMessage)
        onShowMessage(message);
}

void WallpaperEngine::applyCurrentPicture()
{
    const qint32 index = m_picFile->currentIndex();
    if (index == -1)
        return;
    QString path = m_picFile->item(index);

    if (!QFileInfo(path).isFile()) {
        notify(QStringLiteral("图片 ") + path + QStringLiteral(" 不存在。"));
        return;
    }
    const PictureFormat format = pictureFormatOfFile(path);
    if (isDecodedFormat(format)) {
        // A picture that cannot be decoded leaves the desktop as it is.
        try {
            convertPictureToBitmapFile(path, bitmapFileName());
        } catch (const std::exception &) {
            notify(path + QStringLiteral(" 图片转换失败。"));
            return;
        }
        path = bitmapFileName();
    } else if (format == PictureFormat::Jpeg || (format == PictureFormat::Unknown && isJpegFile(path))) {
        try {
            convertJpegToBitmap(path, bitmapFileName());
        } catch (const std::exception &) {
            notify(path + QStringLiteral(" 图片转换失败。"));
        }
        // Also after a failure: the bitmap of an earlier conversion, if any, is shown again.
        path = bitmapFileName();
    }
    // Never a path without a file: several desktops would keep it and show nothing from
    // then on. Without an earlier bitmap, the desktop keeps what it shows.
    if (QFileInfo(path).isFile())
        m_desktop.setWallpaper(path);
}

void WallpaperEngine::previousPicture()
{
    m_picFile->movePrior();
    applyCurrentPicture();
}

void WallpaperEngine::nextPicture()
{
    m_picFile->moveNext();
    applyCurrentPicture();
}

void WallpaperEngine::deleteCurrentPicture()
{
    m_picFile->deleteCurrent();
    nextPicture();
}

QStringList WallpaperEngine::picList()
{
    return m_picFile->picList();
}

void WallpaperEngine::savePicList(const QStringList &list)
{
    m_picFile->savePicList(list);
}

void WallpaperEngine::reloadPicList()
{
    m_picFile->reloadPicList();
}

QString WallpaperEngine::currentFileName()
{
    return m_picFile->item(m_picFile->currentIndex());
}

void WallpaperEngine::convertJpegToBitmap(const QString &source, const QString &dest)
{
    // "JpgCompressQuality" only matters when writing JPEG files, so decoding ignores it.
    convertJpegToBitmapFile(source, dest);
}
