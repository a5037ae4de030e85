// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the picture list is kept and when it is read and written: "PictureList.xml" in the
// program's folder, in the format PictureListFormat reads and writes.

#include "core/PictureList.h"
#include "core/PictureListFormat.h"
#include "platform/Utf8Codec.h"

#include <QString>

class Config;

// The files the program keeps in its folder.
struct ProgramFiles {
    QString pictureList;     // "PictureList.xml"
    QString bitmap;          // "Wallpaper.bmp", the last JPEG decoded for the desktop
    QString firstPictures;   // "Wallpaper/", the first start's pictures 1.JPG .. 5.JPG

    // Those of the folder (with or without its trailing '/').
    static ProgramFiles in(const QString &folder);
};

class PictureListFile : public PictureList {
public:
    // First start (no start counted yet and no list file): writes the default list.
    // Otherwise reads the list file; a missing or unreadable file throws PictureListFileError.
    // The settings and the converters outlive the list.
    PictureListFile(Config &settings, const ProgramFiles &files, const text::Utf8Codecs &codecs);
    // Starts empty and touches no file: the program keeps running on this when the stored
    // list cannot be read, until a reload or a save brings a list back.
    struct EmptyStart {};
    PictureListFile(Config &settings, const ProgramFiles &files, const text::Utf8Codecs &codecs, EmptyStart);

    QStringList loadPicList() override;
    void savePicList(const QStringList &list) override;
    QStringList picList() override;
    void reloadPicList() override;
    void createDefaultPicList();

    const QString &fileName() const { return m_fileName; }

    // One list file read or written whole, for tools and tests; the system's converters
    // unless others are given.
    static QStringList readListFile(const QString &fileName, const text::Utf8Codecs &codecs = text::SystemUtf8Codecs());
    static void writeListFile(const QString &fileName, const QStringList &list,
                              const text::Utf8Codecs &codecs = text::SystemUtf8Codecs());
    static QByteArray serialize(const QStringList &list, const text::Utf8Codecs &codecs = text::SystemUtf8Codecs());

private:
    const QString m_fileName;
    const QString m_firstPictures;
    const text::Utf8Codecs &m_codecs;
};
