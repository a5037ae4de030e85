// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppFolder.h"

#include "base/FolderPath.h"

#include "core/PictureListFile.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

// Chooses the folder for the program's files, fills it on first use and clears leftovers from it.
// The existence of PictureList.xml is the sole mark of an earlier use, so prepareAppFolder must
// run before the list is first saved, or the starter pictures are never copied. Paths are joined
// by plain concatenation, which is why each folder goes through withTrailingSlash first.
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
        // QFile::copy refuses an existing target. When both folders are the same, source and
        // target are one file and nothing is copied.
        if (!QFileInfo::exists(pictures + name))
            QFile::copy(withTrailingSlash(exeFolder) + QStringLiteral("Wallpaper/") + name, pictures + name);
    }
}

namespace {

// "Wallpaper2.bmp" and on: the bitmaps of the other monitors, named after the first one.
bool isMonitorBitmap(const QString &name, const QFileInfo &first)
{
    const QString base = first.completeBaseName();
    const QString suffix = QLatin1Char('.') + first.suffix();
    // The length test guarantees at least one character between base and suffix, so number.front()
    // below is valid: "Wallpaper2.bmp" has 14 characters against 9 + 4.
    if (name.size() <= base.size() + suffix.size() || !name.startsWith(base) || !name.endsWith(suffix))
        return false;
    const QStringView number = QStringView(name).mid(base.size(), name.size() - base.size() - suffix.size());
    if (number.front() == QLatin1Char('0'))
        return false;
    bool ok = false;
    // Digits are checked first because toInt alone would take a sign, as in "+2". A number too
    // large for int clears ok, and "1" is refused since numbering starts at 2.
    return std::all_of(number.begin(), number.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); })
        && number.toInt(&ok) >= 2 && ok;
}

} // namespace

int removeStaleTemporaries(const QString &appFolder)
{
    const ProgramFiles files = ProgramFiles::in(appFolder);
    const QString settings = QStringLiteral("Wallpaper.ini");
    const QString list = QFileInfo(files.pictureList).fileName();
    const QFileInfo bitmap(files.bitmap);
    return fs::removeStaleTemporaries(appFolder, [&](const QString &name) {
        return name == settings || name == list || name == bitmap.fileName() || isMonitorBitmap(name, bitmap);
    });
}
