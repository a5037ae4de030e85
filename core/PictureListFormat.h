// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture list's file format: the bytes of a list file to and from the list of picture
// paths. No file system here: the bytes come from any device and go back as an array.
//
// The file is an XML document in GB2312:
//   <?xml version="1.0" encoding="GB2312"?>
//   <PicInfo><PicItem><FileName>path</FileName></PicItem>...</PicInfo>
// without indentation. A path character that GB2312 lacks is written as a numeric character
// reference, so every path survives unchanged. Reading accepts any encoding the converters or
// libxml2 know. For each element child of the root, in order, its first child element named
// "FileName" gives one entry; a child without one, comments, processing instructions and stray
// text between the entries are passed over.

#include <QByteArray>
#include <QStringList>

class QIODevice;

namespace text {
class Utf8Codecs;
}

class PictureListFormat {
public:
    // The converters outlive the format.
    explicit PictureListFormat(const text::Utf8Codecs &codecs);

    // The list in source, an open, random-access device read from its start: decoded in one
    // pass and parsed as it streams in, never held as a whole tree. Throws
    // PictureListFileError with the parser's reason, the line and the start of that line.
    // A leading U+FEFF of an entry is part of its path.
    QStringList read(QIODevice &source) const;
    // The file's bytes for list. Throws PictureListFileError for a path XML cannot hold.
    QByteArray serialize(const QStringList &list) const;

private:
    const text::Utf8Codecs &m_codecs;
};
