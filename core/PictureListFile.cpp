// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PictureListFile.h"

#include "base/FolderPath.h"

#include "platform/AtomicFile.h"

#include "core/Config.h"
#include "base/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

PictureListFileError openError(const QString &reason)
{
    // The parser's form, for a file it never got to: no line.
    return PictureListFileError(reason + QStringLiteral("\nLine: 0\n"));
}


} // namespace

ProgramFiles ProgramFiles::in(const QString &folder)
{
    const QString base = withTrailingSlash(folder);
    return {base + QStringLiteral("PictureList.xml"), base + QStringLiteral("Wallpaper.bmp"),
            base + QStringLiteral("Wallpaper/")};
}

PictureListFile::PictureListFile(Config &settings, const ProgramFiles &files, const text::Utf8Codecs &codecs)
    : PictureListFile(settings, files, codecs, EmptyStart{})
{
    // The default list is written only when there is no list yet: a lost start counter must
    // not wipe the user's pictures.
    if (settings.runTimes() == 0 && !QFileInfo::exists(m_fileName))
        createDefaultPicList();
    else
        m_picList = loadPicList();
}

PictureListFile::PictureListFile(Config &settings, const ProgramFiles &files, const text::Utf8Codecs &codecs, EmptyStart)
    : PictureList(settings)
    , m_fileName(files.pictureList)
    , m_firstPictures(files.firstPictures)
    , m_codecs(codecs)
{
}

QStringList PictureListFile::loadPicList()
{
    return readListFile(m_fileName, m_codecs);
}

void PictureListFile::savePicList(const QStringList &list)
{
    writeListFile(m_fileName, list, m_codecs);
    m_picList = list;
}

QStringList PictureListFile::picList()
{
    return m_picList;
}

void PictureListFile::reloadPicList()
{
    m_picList = loadPicList();
}

void PictureListFile::createDefaultPicList()
{
    // Paths in the system's own form (backslashes on Windows), as other programs write them.
    QStringList list;
    for (int n = 1; n <= 5; ++n)
        list.append(QDir::toNativeSeparators(m_firstPictures + QStringLiteral("%1.JPG").arg(n)));
    savePicList(list);
}

QStringList PictureListFile::readListFile(const QString &fileName, const text::Utf8Codecs &codecs)
{
    QFile file(fileName);
    if (!file.exists())
        throw openError(QStringLiteral("The system cannot locate the object specified."));
    // Read in blocks of the format's own: no buffer of QFile's in between.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw openError(file.errorString());
    return PictureListFormat(codecs).read(file);
}

QByteArray PictureListFile::serialize(const QStringList &list, const text::Utf8Codecs &codecs)
{
    return PictureListFormat(codecs).serialize(list);
}

void PictureListFile::writeListFile(const QString &fileName, const QStringList &list, const text::Utf8Codecs &codecs)
{
    const QByteArray bytes = serialize(list, codecs);
    const auto fail = [&fileName](const QString &reason) {
        return PictureListFileError(QStringLiteral("Unable to write to %1 (%2)")
                                 .arg(QDir::toNativeSeparators(fileName), reason));
    };
    if (!fs::writeFileAtomically(fileName, bytes))
        throw fail(qt_error_string(errno));
}
