// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProgramFolders.h"

#include "base/FolderPath.h"

#include <QFileInfo>

QString ProgramFolders::executableFolder() const
{
    // For /opt/app/prog, absolutePath gives /opt/app, so the final slash is added here.
    return withTrailingSlash(QFileInfo(executableFile()).absolutePath());
}
