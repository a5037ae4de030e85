// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppFolder.h"

#include "base/FolderPath.h"

#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString appFolderFor(const QString &exeFolder, const ProgramFolders &folders)
{
    if (folders.isWritable(exeFolder))
        return withTrailingSlash(exeFolder);
    return folders.userDataFolder();
}

void prepareAppFolder(const QString &appFolder, const QString &exeFolder)
{
    const QString pictures = withTrailingSlash(appFolder) + QStringLiteral("Wallpaper/");
    const bool firstUse = !QFileInfo::exists(withTrailingSlash(appFolder) + QStringLiteral("PictureList.xml"));
    QDir().mkpath(pictures);
    if (!firstUse)
        return;   // the user may have deleted some on purpose
    // A picture that cannot be copied shows up later as a missing file in the list.
    for (int n = 1; n <= 5; ++n) {
        const QString name = QStringLiteral("%1.JPG").arg(n);
        if (!QFileInfo::exists(pictures + name))
            QFile::copy(withTrailingSlash(exeFolder) + QStringLiteral("Wallpaper/") + name, pictures + name);
    }
}
