// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program keeps its files (the settings, the picture list, the pictures), and
// making that folder ready on its first use.

#include <QString>

class ProgramFolders;

// The folder the program keeps its files in, ending in '/': the executable's folder when the
// program may write there (a build tree, a per-user install), else the user's data folder
// the system names (folders.userDataFolder()), as under a system-wide install whose program
// folder is read-only.
QString appFolderFor(const QString &exeFolder, const ProgramFolders &folders);
// Makes a data folder ready: creates it and, on its first use (no picture list yet), copies
// the first-start pictures missing from exeFolder's "Wallpaper/". Never overwrites a picture.
void prepareAppFolder(const QString &appFolder, const QString &exeFolder);
// Removes what saves cut short by a crash or a power loss left beside the program's own files
// in appFolder (the settings, the picture list, the bitmaps): their temporaries, and nothing
// else. For the start, before anything is saved. Returns how many went.
int removeStaleTemporaries(const QString &appFolder);
