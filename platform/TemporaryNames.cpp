// SPDX-License-Identifier: GPL-3.0-or-later
// The writer's parts that are the same on every platform: the whole-file write on TempFile, and
// the temporaries' names and their clean-up.
#include "platform/AtomicFile.h"
#include "platform/TemporaryNames.h"

#include <QDir>
#include <QFileInfo>

namespace fs {

bool writeFileAtomically(const QString &fileName, const QByteArray &content)
{
    TempFile temp(fileName);
    // The first failing step skips the rest; temp's destructor then removes what is left and keeps
    // errno for the caller.
    return temp.isOpen() && writeAllAt(temp.fd(), content.constData(), content.size(), 0) && temp.commit();
}

QString temporaryOwner(const QString &name)
{
    using namespace temporary;
    // "a.ini.tmp-Ab3xYz" has 16 characters: 16 - 6 - 5 = 5, where ".tmp-" must start, leaving
    // "a.ini". Zero or less means no target name in front, and refusing it also keeps last() below
    // within the name.
    const qsizetype infixAt = name.size() - kLetterCount - kInfix.size();
    if (infixAt <= 0 || QStringView(name).mid(infixAt, kInfix.size()) != kInfix)
        return {};
    for (QChar c : QStringView(name).last(kLetterCount))
        if (!letters().contains(c))
            return {};
    return name.left(infixAt);
}

int removeStaleTemporaries(const QString &folder, const std::function<bool(const QString &)> &isOwnFile)
{
    int removed = 0;
    // Hidden entries are listed because the temporary of a dot file is itself a dot file.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString owner = temporaryOwner(name);
        // The name tests come before the removal, so other entries are left alone; a file that
        // cannot be removed is just not counted.
        if (!owner.isEmpty() && isOwnFile(owner) && temporary::removeRegularFile(folder + QLatin1Char('/') + name))
            ++removed;
    }
    return removed;
}

int removeStaleTemporaries(const QStringList &files)
{
    int removed = 0;
    for (const QString &file : files) {
        const QFileInfo info(file);
        // Exact comparison spares the temporaries of neighbouring files in the same folder.
        removed += removeStaleTemporaries(info.absolutePath(), [own = info.fileName()](const QString &name) { return name == own; });
    }
    return removed;
}

} // namespace fs
