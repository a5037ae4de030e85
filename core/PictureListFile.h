// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture list kept in "PictureList.xml" in the program's folder.

#include "core/PictureList.h"

class PictureListFile : public PictureList {
public:
    // First start (no start counted yet and no list file): writes the default list.
    // Otherwise reads the list file; a missing or unreadable file throws PictureListFileError.
    PictureListFile();
    // Starts empty and touches no file: the program keeps running on this when the stored
    // list cannot be read, until a reload or a save brings a list back.
    struct EmptyStart {};
    explicit PictureListFile(EmptyStart) {}

    QStringList loadPicList() override;
    void savePicList(const QStringList &list) override;
    QStringList picList() override;
    void reloadPicList() override;
    void createDefaultPicList();

    static QString fileName();   // config().appPath() + "PictureList.xml"

    // The file format on its own, for tools and tests.
    static QStringList readListFile(const QString &fileName);
    static QByteArray serialize(const QStringList &list);
    static void writeListFile(const QString &fileName, const QStringList &list);
};
