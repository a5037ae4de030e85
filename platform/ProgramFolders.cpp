// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramFolders.h"

#include <QFileInfo>

QString ProgramFolders::executableFolder() const
{
    QString folder = QFileInfo(executableFile()).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
