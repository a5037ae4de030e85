#pragma once
// The picture list kept in "PictureList.xml" in the program's folder.

#include "core/uPicFile.h"

class TLocalPicFile : public TPicFile {
public:
    // First start (no start counted yet and no list file): writes the default list.
    // Otherwise reads the list file; a missing or unreadable file throws EXmlError.
    TLocalPicFile();
    // Starts empty and touches no file: the program keeps running on this when the stored
    // list cannot be read, until a reload or a save brings a list back.
    struct TEmptyStart {};
    explicit TLocalPicFile(TEmptyStart) {}

    QStringList LoadPicList() override;
    void SavePicList(const QStringList &list) override;
    QStringList GetPicList() override;
    void ReloadPicList() override;
    void CreateDefaultPicList();

    static QString FileName();   // FAppPath + "PictureList.xml"

    // The file format on its own, for tools and tests.
    static QStringList ReadListFile(const QString &fileName);
    static QByteArray Serialize(const QStringList &list);
    static void WriteListFile(const QString &fileName, const QStringList &list);
};
