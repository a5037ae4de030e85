// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows: the executable from GetModuleFileNameW, write access tried with a file, and the
// data folder under %LOCALAPPDATA%.

#include "platform/ProgramFolders.h"

class Win32ProgramFolders final : public ProgramFolders {
public:
    QString executableFile() const override;
    bool isWritable(const QString &folder) const override;
    QString userDataFolder() const override;
};
