// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes a JPEG file and writes it as an uncompressed, bottom-up BMP, or into an image.

#include <QImage>
#include <QString>

// Pictures carrying an EXIF orientation tag are written turned upright, the way a viewer
// shows them: exactly the decoded pixels, rotated and/or mirrored, with width and height
// swapped for the turns by 90°. A damaged tag counts as upright.
// Colour pictures become 24-bit BGR rows; greyscale ones 8-bit rows quantized to 236 grey
// levels with Floyd-Steinberg dithering and a 256-entry colour table. Four-component
// pictures fail, and so do truncated or damaged ones and pictures whose bitmap would not
// fit the format's 32-bit size fields. Throws JpegError; dest is replaced only when the
// whole bitmap was written, and is left as it was otherwise. A missing source does nothing.
void convertJpegToBitmapFile(const QString &source, const QString &dest);

// The same decoding into an image, turned upright the same way: colour as Format_RGB32 with
// exactly the bitmap's colours (32-bit pixels, which Qt scales without converting them
// first), greyscale as Format_Grayscale8 with all 256 levels (an image needs no colour
// table, so no dithering). The decoder's memory ceiling counts the image.
// A picture whose colour components this decoder does not take (CMYK) gives a null image,
// for another reader to try. Throws JpegError for the rest: a missing, truncated or damaged
// file, or one beyond the ceiling.
QImage loadJpegPicture(const QString &path);

// The EXIF orientation (1 to 8) the conversion uses for this file: the first EXIF block of
// its header decides. 1 when there is none, when the block is damaged, or when the file
// cannot be read as a JPEG. Never throws.
int readJpegOrientation(const QString &path);
