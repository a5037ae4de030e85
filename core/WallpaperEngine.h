// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine: owns the picture list, moves its cursor on request and hands the current
// picture to the desktop, decoding it into "Wallpaper.bmp" first unless it is a bitmap. The
// content decides the kind: a bitmap goes to the desktop as it is, a JPEG through its own
// decoder, PNG, GIF, TIFF, WebP, HEIC/HEIF and AVIF through convertPictureToBitmapFile. A
// file of no known kind is decoded as a JPEG when its name says JPEG, and otherwise handed to
// the desktop as it is.

#include "core/PictureListFile.h"

#include <QStringList>
#include <functional>
#include <memory>

class Config;
class DesktopWallpaper;

using ShowMessageEvent = std::function<void(const QString &)>;

bool isJpegFile(const QString &path);

class WallpaperEngine {
public:
    // Keeps its list in files.pictureList and decodes pictures into files.bitmap. Throws what
    // building the list throws (see PictureListFile). The desktop, the settings and the
    // converters outlive the engine.
    WallpaperEngine(DesktopWallpaper &desktop, Config &settings, const ProgramFiles &files,
                    const text::Utf8Codecs &codecs);
    // An engine with an empty list that has read nothing (see PictureListFile::EmptyStart).
    WallpaperEngine(DesktopWallpaper &desktop, Config &settings, const ProgramFiles &files,
                    const text::Utf8Codecs &codecs, PictureListFile::EmptyStart);
    ~WallpaperEngine();

    ShowMessageEvent onShowMessage;

    void applyCurrentPicture();
    void previousPicture();
    void nextPicture();
    void deleteCurrentPicture();
    QStringList picList();
    void savePicList(const QStringList &list);
    void reloadPicList();
    QString currentFileName();
    // The clamped cursor, and storing it (for callers that must come back to an entry).
    qint32 currentIndex() const { return m_picFile->currentIndex(); }
    void setCurrentIndex(qint32 index) { m_picFile->setCurrentIndex(index); }
    void convertJpegToBitmap(const QString &source, const QString &dest);

    // Where a picture is decoded for the desktop.
    const QString &bitmapFileName() const { return m_bitmapFile; }

private:
    void notify(const QString &message);

    std::unique_ptr<PictureListFile> m_picFile;
    DesktopWallpaper &m_desktop;
    const QString m_bitmapFile;
};
