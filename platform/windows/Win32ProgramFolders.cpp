// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windows/Win32ProgramFolders.h"

#include "base/FolderPath.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <windows.h>

#include <string>

QString Win32ProgramFolders::executableFile() const
{
    // Usable before the application object exists, unlike QCoreApplication's.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return QFileInfo(QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), length))).absoluteFilePath();
        buffer.resize(buffer.size() * 2);
    }
}

bool Win32ProgramFolders::isWritable(const QString &folder) const
{
    // Access rights on Windows come from the folder's ACL (and, for old programs, UAC's file
    // virtualisation), which no permission check shows: try it. The file is gone again when
    // the object is.
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(withTrailingSlash(folder) + QStringLiteral("lumiva-write-test-XXXXXX.tmp"));
    return probe.open();
}

QString Win32ProgramFolders::userDataFolder() const
{
    // %LOCALAPPDATA%: the per-user, per-machine data folder; relative or unset, the
    // profile's AppData\Local.
    QString localAppData = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
    if (localAppData.isEmpty() || !QDir::isAbsolutePath(localAppData))
        localAppData = QDir::homePath() + QStringLiteral("/AppData/Local");
    return withTrailingSlash(localAppData) + QStringLiteral("LumivaWallpaper/");
}
