// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Linux: the executable from /proc/self/exe, write access as access(2) reports it, and the
// data folder under $XDG_DATA_HOME.

#include "platform/ProgramFolders.h"

class XdgProgramFolders final : public ProgramFolders {
public:
    QString executableFile() const override;
    bool isWritable(const QString &folder) const override;
    QString userDataFolder() const override;
};
