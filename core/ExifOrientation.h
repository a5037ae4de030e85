// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The orientation tag of a camera picture: how its stored pixels must be turned to be seen
// upright.

#include <cstddef>

// EXIF orientation values: 1 upright, 2 mirrored left to right, 3 turned by 180°, 4 mirrored
// top to bottom, 5 mirrored along the main diagonal (transposed), 6 to be turned 90°
// clockwise, 7 mirrored along the other diagonal, 8 to be turned 90° anticlockwise.
constexpr int kOrientationUpright = 1;

// Whether an APP1 payload is an EXIF block (starts "Exif\0\0").
bool isExifBlock(const unsigned char *data, std::size_t size);

// Reads the orientation from the payload of a JPEG APP1 segment (the bytes after its length
// field, starting "Exif\0\0"). Only the first image directory is looked at, and its tag is
// taken when it is a single SHORT from 1 to 8. Anything else gives kOrientationUpright: a
// segment of another kind (XMP), a damaged or truncated block, offsets beyond its end.
// Reads nothing outside data[0, size).
int exifOrientation(const unsigned char *data, std::size_t size);

// How a picture is turned upright, pixel by pixel: the upright picture's pixel (x, y) is the
// stored picture's pixel at (sx, sy), where (u, v) = transpose ? (y, x) : (x, y) and
// sx = flipX ? width - 1 - u : u, sy = flipY ? height - 1 - v : v. A transposed picture has
// its width and height swapped.
struct OrientationSteps {
    bool transpose = false;
    bool flipX = false;
    bool flipY = false;
};

// The steps for an orientation value; values outside 1 to 8 count as upright.
OrientationSteps orientationSteps(int orientation);
