// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WallpaperEngine.h"

#include "base/Errors.h"
#include "core/JpegToBmp.h"
#include "core/PictureFormat.h"
#include "core/Config.h"
#include "core/PictureToBmp.h"
#include "core/WallpaperComposer.h"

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
    , m_settings(settings)
    , m_bitmapFile(files.bitmap)
{
}

WallpaperEngine::WallpaperEngine(DesktopWallpaper &desktop, Config &settings, const ProgramFiles &files,
                                 const text::Utf8Codecs &codecs, PictureListFile::EmptyStart empty)
    : m_picFile(std::make_unique<PictureListFile>(settings, files, codecs, empty))
    , m_desktop(desktop)
    , m_settings(settings)
    , m_bitmapFile(files.bitmap)
{
}

WallpaperEngine::~WallpaperEngine() = default;

void WallpaperEngine::notify(const QString &message)
{
    if (onShowMessage)
        onShowMessage(message);
}

void WallpaperEngine::notifyMissing(const QString &path)
{
    notify(QStringLiteral("图片 ") + path + QStringLiteral(" 不存在。"));
}

void WallpaperEngine::notifyUndecodable(const QString &path)
{
    notify(path + QStringLiteral(" 图片转换失败。"));
}

QString WallpaperEngine::monitorBitmapFileName(qsizetype k) const
{
    if (k == 0)
        return m_bitmapFile;
    const QFileInfo first(m_bitmapFile);
    return first.path() + QLatin1Char('/') + first.completeBaseName() + QString::number(k + 1) + QLatin1Char('.')
           + first.suffix();
}

void WallpaperEngine::applyCurrentPicture()
{
    change(Step::None);
}

void WallpaperEngine::previousPicture()
{
    change(Step::Back);
}

void WallpaperEngine::nextPicture()
{
    change(Step::Forward);
}

void WallpaperEngine::change(Step step)
{
    m_group.reset();
    // Asked at every change: monitors come, go and move between changes.
    const QList<Monitor> monitors = m_settings.picPerMonitor() ? m_desktop.monitors() : QList<Monitor>();
    const auto count = static_cast<qint32>(monitors.size() >= 2 ? monitors.size() : 1);
    QList<qint32> stepped;
    if (step == Step::Forward)
        stepped = m_picFile->moveNext(count);
    else if (step == Step::Back)
        stepped = m_picFile->movePrior(count);
    if (count == 1) {
        showOnePicture(monitors);
        return;
    }
    const qint32 cursor = m_picFile->currentIndex();
    if (cursor == -1)
        return;
    // The entries ending at the cursor, so that a step back shows the change before; random
    // draws have no such neighbours and are the change themselves.
    if (step != Step::None && m_settings.changePicRandom()) {
        QList<qint32> drawn;
        for (const qint32 index : std::as_const(stepped)) {
            if (!drawn.contains(index))
                drawn << index;
        }
        showGroup(monitors, drawn);
    } else {
        showGroup(monitors, m_picFile->entriesEndingAt(cursor, count));
    }
}

// ---- one picture for the whole desktop --------------------------------------------------

QString WallpaperEngine::bitmapForDesktop(const QString &path)
{
    const PictureFormat format = pictureFormatOfFile(path);
    if (isDecodedFormat(format)) {
        // A picture that cannot be decoded leaves the desktop as it is.
        try {
            convertPictureToBitmapFile(path, bitmapFileName());
        } catch (const std::exception &) {
            notifyUndecodable(path);
            return {};
        }
        return bitmapFileName();
    }
    if (format == PictureFormat::Jpeg || (format == PictureFormat::Unknown && isJpegFile(path))) {
        try {
            convertJpegToBitmap(path, bitmapFileName());
        } catch (const std::exception &) {
            notifyUndecodable(path);
        }
        // Also after a failure: the bitmap of an earlier conversion, if any, is shown again.
        return bitmapFileName();
    }
    return path;
}

void WallpaperEngine::showOnePicture(const QList<Monitor> &knownMonitors)
{
    const qint32 index = m_picFile->currentIndex();
    if (index == -1)
        return;
    const QString path = m_picFile->item(index);
    if (!QFileInfo(path).isFile()) {
        notifyMissing(path);
        return;
    }
    const std::optional<PicturePosition> position = m_settings.picPosition();
    if (position && !m_desktop.placesPicture(*position)) {
        const QList<Monitor> monitors = knownMonitors.isEmpty() ? m_desktop.monitors() : knownMonitors;
        if (monitors.isEmpty()) {
            // Nothing to place it for: the desktop's own placement, as without a position.
        } else if (m_desktop.setsEachMonitor()) {
            // Placed for each monitor's own size: a desktop that keeps a picture per monitor
            // would show a spanned picture whole on every one.
            const GroupPicture picture{index, path, QSize()};
            if (showEachMonitor(monitors, {picture}, QList<int>(monitors.size(), 0)))
                notifyUndecodable(path);
            return;
        } else {
            showComposed(path, monitors, *position);
            return;
        }
    }
    const QString file = bitmapForDesktop(path);
    // Never a path without a file: several desktops would keep it and show nothing from
    // then on. Without an earlier bitmap, the desktop keeps what it shows.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    if (position && m_desktop.placesPicture(*position))
        m_desktop.setWallpaper(file, *position);
    else
        m_desktop.setWallpaper(file);
}

// The desktop cannot place the picture this way: the engine does, on every monitor, and the
// desktop spans the result.
void WallpaperEngine::showComposed(const QString &path, const QList<Monitor> &monitors, PicturePosition position)
{
    VirtualScreenPicture screen(virtualScreenOf(monitors), kMaxDecodedPictureBytes);
    const QImage picture = loadUprightPicture(path);
    if (screen.isNull() || picture.isNull()) {
        notifyUndecodable(path);
        return;
    }
    for (const Monitor &monitor : monitors)
        screen.draw(monitor.geometry, picture, position);
    try {
        writeBitmapFile(screen.image(), bitmapFileName());
    } catch (const std::exception &) {
        notifyUndecodable(path);
        return;
    }
    m_desktop.setSpannedWallpaper(bitmapFileName());
}

// ---- a picture per monitor --------------------------------------------------------------

QList<WallpaperEngine::GroupPicture> WallpaperEngine::groupPictures(const QList<qint32> &entries)
{
    // A missing or unreadable entry is told and left out; the other monitors still change.
    QList<GroupPicture> pictures;
    for (const qint32 index : entries) {
        const QString path = m_picFile->item(index);
        if (!QFileInfo(path).isFile()) {
            notifyMissing(path);
            continue;
        }
        const QSize size = uprightPictureSize(path);
        const PictureFormat format = pictureFormatOfFile(path);
        if (!size.isValid() && (isDecodedFormat(format) || format == PictureFormat::Jpeg)) {
            notifyUndecodable(path);
            continue;
        }
        pictures << GroupPicture{index, path, size};
    }
    return pictures;
}

void WallpaperEngine::showGroup(const QList<Monitor> &monitors, const QList<qint32> &entries)
{
    QList<GroupPicture> pictures = groupPictures(entries);
    // A picture whose header reads but whose pixels do not is left out in turn, and the
    // others are laid out again without it.
    while (!pictures.isEmpty()) {
        QList<QSize> sizes;
        for (const GroupPicture &picture : std::as_const(pictures))
            sizes << picture.size;
        const QList<int> assigned = assignPictures(monitors, sizes);
        const std::optional<qsizetype> failed = m_desktop.setsEachMonitor()
                                                    ? showEachMonitor(monitors, pictures, assigned)
                                                    : showSpanned(monitors, pictures, assigned);
        if (failed) {
            notifyUndecodable(pictures.at(*failed).path);
            pictures.removeAt(*failed);
            continue;
        }
        qsizetype primary = 0;
        for (qsizetype m = 0; m < monitors.size(); ++m) {
            if (monitors.at(m).primary) {
                primary = m;
                break;
            }
        }
        const GroupPicture &shown = pictures.at(assigned.at(primary));
        m_group = ShownGroup{m_picFile->currentIndex(), shown.index, shown.path};
        return;
    }
}

// The file the desktop gets for one monitor; empty when the picture does not decode.
QString WallpaperEngine::monitorBitmap(const GroupPicture &picture, const Monitor &monitor, qsizetype k,
                                       PicturePosition position, bool placedByDesktop)
{
    const QString dest = monitorBitmapFileName(k);
    try {
        if (!placedByDesktop) {
            const QImage upright = loadUprightPicture(picture.path);
            if (upright.isNull())
                return {};
            writeBitmapFile(placePicture(upright, monitor.geometry.size(), position), dest);
            return dest;
        }
        const PictureFormat format = pictureFormatOfFile(picture.path);
        if (isDecodedFormat(format)) {
            convertPictureToBitmapFile(picture.path, dest);
            return dest;
        }
        if (format == PictureFormat::Jpeg || (format == PictureFormat::Unknown && isJpegFile(picture.path))) {
            convertJpegToBitmap(picture.path, dest);
            return dest;
        }
        return picture.path;   // a bitmap, or a kind the desktop reads itself
    } catch (const std::exception &) {
        return {};
    }
}

std::optional<qsizetype> WallpaperEngine::showEachMonitor(const QList<Monitor> &monitors,
                                                          const QList<GroupPicture> &pictures,
                                                          const QList<int> &assigned)
{
    const PicturePosition position = m_settings.picPosition().value_or(PicturePosition::Fill);
    const bool placedByDesktop = m_desktop.placesPicture(position);
    QList<MonitorWallpaper> wallpapers;
    for (qsizetype k = 0; k < monitors.size(); ++k) {
        const QString file = monitorBitmap(pictures.at(assigned.at(k)), monitors.at(k), k, position,
                                           placedByDesktop);
        if (file.isEmpty())
            return assigned.at(k);
        wallpapers << MonitorWallpaper{monitors.at(k), file};
    }
    // A picture the engine placed already fills its monitor exactly.
    m_desktop.setMonitorWallpapers(wallpapers, placedByDesktop ? position : PicturePosition::Fill);
    return std::nullopt;
}

std::optional<qsizetype> WallpaperEngine::showSpanned(const QList<Monitor> &monitors,
                                                      const QList<GroupPicture> &pictures, const QList<int> &assigned)
{
    const PicturePosition position = m_settings.picPosition().value_or(PicturePosition::Fill);
    VirtualScreenPicture screen(virtualScreenOf(monitors), kMaxDecodedPictureBytes);
    if (screen.isNull())
        return std::nullopt;   // no desktop of real monitors is that large: leave it as it is
    // One decoded picture at a time besides the screen's.
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        if (!assigned.contains(int(i)))
            continue;
        const QImage picture = loadUprightPicture(pictures.at(i).path);
        if (picture.isNull())
            return i;
        for (qsizetype k = 0; k < monitors.size(); ++k) {
            if (assigned.at(k) == i)
                screen.draw(monitors.at(k).geometry, picture, position);
        }
    }
    try {
        writeBitmapFile(screen.image(), bitmapFileName());
    } catch (const std::exception &) {
        notifyUndecodable(pictures.at(assigned.at(0)).path);
        return std::nullopt;
    }
    m_desktop.setSpannedWallpaper(bitmapFileName());
    return std::nullopt;
}

bool WallpaperEngine::groupShown() const
{
    return m_group && m_picFile->currentIndex() == m_group->cursor && m_group->primaryIndex < m_picFile->count()
           && m_picFile->item(m_group->primaryIndex) == m_group->primaryFile;
}

// ---- the list ---------------------------------------------------------------------------

void WallpaperEngine::deleteCurrentPicture()
{
    deletePicture(currentPictureIndex());
}

void WallpaperEngine::deletePicture(qint32 index)
{
    const qint32 cursor = m_picFile->currentIndex();
    if (groupShown() && index == m_group->primaryIndex) {
        // The cursor keeps naming the last entry left of the change shown, so the next
        // change starts after it.
        m_picFile->deleteEntry(index);
        if (index <= cursor)
            m_picFile->setCurrentIndex(cursor - 1);
    } else {
        if (index != cursor)
            m_picFile->setCurrentIndex(index);
        m_picFile->deleteCurrent();
    }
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
    if (groupShown())
        return m_group->primaryFile;
    return m_picFile->item(m_picFile->currentIndex());
}

qint32 WallpaperEngine::currentPictureIndex()
{
    return groupShown() ? m_group->primaryIndex : m_picFile->currentIndex();
}

void WallpaperEngine::convertJpegToBitmap(const QString &source, const QString &dest)
{
    // "JpgCompressQuality" only matters when writing JPEG files, so decoding ignores it.
    convertJpegToBitmapFile(source, dest);
}
