// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes for hand-made test inputs: little-endian fields, and junk that is the same each run.

#include <QByteArray>
#include <QtEndian>

inline void appendLe16(QByteArray &out, quint16 v)
{
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

inline void appendLe32(QByteArray &out, quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

// size bytes from a linear congruential generator started at seed.
inline QByteArray binaryJunk(int size, quint32 seed)
{
    QByteArray junk(size, '\0');
    for (char &c : junk) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return junk;
}
