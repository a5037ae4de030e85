// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A profile-style INI file: section and key names compare without regard to case, every read
// goes to the file, and a write keeps every other line of the file as it was.

#include <QString>
#include <optional>

class IniFile {
public:
    explicit IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

    const QString &fileName() const { return m_fileName; }

    // The raw value with surrounding blanks (and one pair of enclosing quotes) removed;
    // nullopt when the file, section or key is missing, or the file cannot be read.
    std::optional<QString> readString(const QString &section, const QString &key) const;
    qint32 readInteger(const QString &section, const QString &key, qint32 def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

    // Throws IniFileError("Unable to write to <file>", the path in the system's form); the old
    // file stays whole. A file that exists but cannot be read is never written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, qint64 value);
    void writeBool(const QString &section, const QString &key, bool value);

    // Integer text as the profile functions take it: optional leading blanks, an optional sign,
    // decimal digits, or hexadecimal after "$", "0x" or "x". Anything else is nullopt.
    static std::optional<qint32> parseInteger(const QString &text);

private:
    QString m_fileName;
};
