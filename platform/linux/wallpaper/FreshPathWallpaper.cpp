// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/FreshPathWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

// Each setter goes through handOver(), which copies the pictures, passes the copies to the wrapped
// back end and then settles their fate: deleted on a refusal, kept on success, or parked in
// m_unanswered while an answer is pending. lateAnswer() settles the parked ones when the back end
// calls back. That callback holds this object's address, so the object must stay where it is. The
// back end must not be null, as it is used at once.
FreshPathWallpaper::FreshPathWallpaper(std::unique_ptr<DesktopWallpaper> desktop, WallpaperFiles files)
    : m_desktop(std::move(desktop))
    , m_files(std::move(files))
{
    m_desktop->setLateAnswer([this](const QString &file, bool shown) { lateAnswer(file, shown); });
}

// Members die in reverse order, the back end last. Without this, an answer during its destruction
// would reach file lists that are already gone.
FreshPathWallpaper::~FreshPathWallpaper()
{
    m_desktop->setLateAnswer({});
}

void FreshPathWallpaper::lateAnswer(const QString &file, bool shown)
{
    // Taken out first, so that a refused copy, deleted below, is not named again by a later
    // commit. With a and b waiting, a yes for b keeps b and a.
    m_unanswered.removeAll(file);
    if (shown)
        m_files.commit(QStringList{file} + m_unanswered);
    else
        m_files.discard(file);
}

bool FreshPathWallpaper::handOver(const QStringList &files, const std::function<bool(const QStringList &)> &show)
{
    QStringList copies;
    for (const QString &file : files) {
        const QString copy = m_files.prepare(file);
        if (copy.isEmpty()) {
            // No room for a copy: the original paths are better than no change at all.
            qCDebug(lcWallpaper) << "no copy of" << file << "- handing the originals";
            // Copies made before the failure are of no use now. Nothing is committed on this path,
            // so copies from earlier changes stay on disk.
            m_files.discard(copies);
            return show(files);
        }
        copies << copy;
    }
    if (!show(copies)) {
        m_files.discard(copies);
        return false;
    }
    // Asked only after show(), because the question is about the change just handed over.
    if (m_desktop->answerPending()) {
        // Until the answer, the desktop still shows an older copy; "no" takes this one away.
        m_unanswered << copies;
        return true;
    }
    // commit() deletes every copy it is not given, so those still waiting for an answer must be
    // named too.
    m_files.commit(copies + m_unanswered);
    return true;
}

bool FreshPathWallpaper::setWallpaper(const QString &file)
{
    return handOver({file}, [this](const QStringList &handed) { return m_desktop->setWallpaper(handed.first()); });
}

bool FreshPathWallpaper::setWallpaper(const QString &file, PicturePosition position)
{
    return handOver({file}, [this, position](const QStringList &handed) {
        return m_desktop->setWallpaper(handed.first(), position);
    });
}

bool FreshPathWallpaper::setSpannedWallpaper(const QString &file)
{
    return handOver({file}, [this](const QStringList &handed) { return m_desktop->setSpannedWallpaper(handed.first()); });
}

bool FreshPathWallpaper::setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position)
{
    QStringList files;
    for (const MonitorWallpaper &w : wallpapers)
        files << w.file;
    return handOver(files, [&](const QStringList &handed) {
        // The list handed over has one path per monitor in the same order, so the index pairs
        // them. Two monitors with the same picture get two copies.
        QList<MonitorWallpaper> copies = wallpapers;
        for (qsizetype i = 0; i < copies.size(); ++i)
            copies[i].file = handed.at(i);
        return m_desktop->setMonitorWallpapers(copies, position);
    });
}
