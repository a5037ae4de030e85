// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our own copies of the pictures handed to the desktop.
//
// The engine hands the same "Wallpaper.bmp" for every JPEG, and many desktops ignore a
// request for the path they already show. So every change gets a copy under a name never
// used before; once the desktop has taken it, older copies go. The copy also keeps the
// picture on screen at the next login when the user moves or deletes the original.

#include <QString>
#include <QStringList>

class WallpaperFiles {
public:
    // An empty folder means defaultFolder().
    explicit WallpaperFiles(QString folder = {});

    // $XDG_DATA_HOME/LumivaWallpaper/shown: kept across logins, unlike a cache, and apart
    // from the program's own files there ("Wallpaper/", "Wallpaper.bmp").
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // A new copy of source, with the source's suffix; empty when it cannot be made.
    QString prepare(const QString &source) const;
    // The desktop shows this copy now: every older one goes.
    void commit(const QString &copy) const { commit(QStringList{copy}); }
    // The desktop shows these copies now (one per monitor): every other one goes.
    void commit(const QStringList &copies) const;
    // The desktop refused this copy.
    void discard(const QString &copy) const;
    void discard(const QStringList &copies) const;
    // The copy committed last (of several, the one made last), when it is still there;
    // empty otherwise.
    QString kept() const;

private:
    QStringList copies() const;

    QString m_folder;
};
