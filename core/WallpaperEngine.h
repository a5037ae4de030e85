// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine: owns the picture list, moves its cursor on request and hands the current
// picture to the desktop, decoding it into "Wallpaper.bmp" first unless it is a bitmap. The
// content decides the kind: a bitmap goes to the desktop as it is, a JPEG through its own
// decoder, PNG, GIF, TIFF, WebP, HEIC/HEIF and AVIF through convertPictureToBitmapFile. A
// file of no known kind is decoded as a JPEG when its name says JPEG, and otherwise handed to
// the desktop as it is.
//
// With "PicPerMonitor" on and two monitors or more, each change takes one list entry per
// monitor (the entries ending at the cursor) and either hands the desktop one bitmap per
// monitor or, where it spans one picture over all of them, composes that picture.
// "PicPosition" says how a picture fills its monitor; unset, the desktop's own placement
// stays.

#include "core/PictureListFile.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Config;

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
    // Removes the entry currentFileName() names, then shows the pictures after it.
    void deleteCurrentPicture();
    // Removes the entry at index (one currentPictureIndex() gave), then shows the pictures
    // after it. Throws ListIndexError outside the list.
    void deletePicture(qint32 index);
    QStringList picList();
    void savePicList(const QStringList &list);
    void reloadPicList();
    // The primary monitor's picture while the pictures of one change per monitor are shown,
    // the entry at the cursor otherwise; and its index in the list.
    QString currentFileName();
    qint32 currentPictureIndex();
    // The clamped cursor, and storing it (for callers that must come back to an entry).
    qint32 currentIndex() const { return m_picFile->currentIndex(); }
    void setCurrentIndex(qint32 index) { m_picFile->setCurrentIndex(index); }
    void convertJpegToBitmap(const QString &source, const QString &dest);

    // Where a picture is decoded for the desktop.
    const QString &bitmapFileName() const { return m_bitmapFile; }

    // Where the picture of the k-th monitor (in monitors() order) is decoded when each
    // monitor gets its own: "Wallpaper.bmp", then "Wallpaper2.bmp", "Wallpaper3.bmp", ...
    QString monitorBitmapFileName(qsizetype k) const;

private:
    enum class Step { None, Back, Forward };
    // A list entry taken for one change per monitor.
    struct GroupPicture {
        qint32 index;
        QString path;
        QSize size;   // upright; invalid when the header says nothing
    };
    // What one change per monitor showed; it holds while the cursor and the entry stay.
    struct ShownGroup {
        qint32 cursor;
        qint32 primaryIndex;
        QString primaryFile;
    };

    void change(Step step);
    void showOnePicture(const QList<Monitor> &knownMonitors);
    QString bitmapForDesktop(const QString &path);
    void showComposed(const QString &path, const QList<Monitor> &monitors, PicturePosition position);
    void showGroup(const QList<Monitor> &monitors, const QList<qint32> &entries);
    QList<GroupPicture> groupPictures(const QList<qint32> &entries);
    std::optional<qsizetype> showEachMonitor(const QList<Monitor> &monitors, const QList<GroupPicture> &pictures,
                                             const QList<int> &assigned);
    std::optional<qsizetype> showSpanned(const QList<Monitor> &monitors, const QList<GroupPicture> &pictures,
                                         const QList<int> &assigned);
    QString monitorBitmap(const GroupPicture &picture, const Monitor &monitor, qsizetype k, PicturePosition position,
                          bool placedByDesktop);
    bool groupShown() const;
    void notify(const QString &message);
    void notifyMissing(const QString &path);
    void notifyUndecodable(const QString &path);

    std::unique_ptr<PictureListFile> m_picFile;
    DesktopWallpaper &m_desktop;
    Config &m_settings;
    const QString m_bitmapFile;
    std::optional<ShownGroup> m_group;
};
