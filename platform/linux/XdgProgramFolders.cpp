// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/XdgProgramFolders.h"

#include "base/FolderPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

// Finds the program's own file by resolving the kernel's link to it, asks the system about write
// access, and builds the data folder. With no usable XDG_DATA_HOME and the home folder /home/u,
// that is /home/u/.local/share/LumivaWallpaper/.
QString XdgProgramFolders::executableFile() const
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

bool XdgProgramFolders::isWritable(const QString &folder) const
{
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

QString XdgProgramFolders::userDataFolder() const
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return withTrailingSlash(dataHome) + QStringLiteral("LumivaWallpaper/");
}
