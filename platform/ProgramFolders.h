// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the system says about the program's folders: where its executable is, whether a
// folder takes the program's files, and the per-user data folder it falls back to when its
// own folder is read-only. One implementation per platform family.

#include <QString>

class ProgramFolders {
public:
    virtual ~ProgramFolders() = default;

    // Full path of the real executable, links resolved, with '/' as separator; empty when
    // the system does not tell.
    virtual QString executableFile() const = 0;
    // Whether the program may create and replace files in folder.
    virtual bool isWritable(const QString &folder) const = 0;
    // The program's folder among the user's data, ending in '/': on Linux
    // $XDG_DATA_HOME/LumivaWallpaper/ (~/.local/share/LumivaWallpaper/ when that is unset or
    // relative), on Windows %LOCALAPPDATA%\LumivaWallpaper\ (written with '/').
    virtual QString userDataFolder() const = 0;

    // executableFile()'s folder, ending in '/'.
    QString executableFolder() const;
};
