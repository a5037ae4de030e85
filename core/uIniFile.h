#pragma once
// A profile-style INI file: section and key names compare without regard to case, every read
// goes to the file, and a write keeps every other line of the file as it was.

#include <QString>
#include <optional>

class TIniFile {
public:
    explicit TIniFile(QString fileName) : FFileName(std::move(fileName)) {}

    const QString &FileName() const { return FFileName; }

    // The raw value with surrounding blanks (and one pair of enclosing quotes) removed;
    // nullopt when the file, section or key is missing, or the file cannot be read.
    std::optional<QString> ReadString(const QString &section, const QString &key) const;
    qint32 ReadInteger(const QString &section, const QString &key, qint32 def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    // Throws EIniFileError("Unable to write to <file>"); the old file stays whole. A file
    // that exists but cannot be read is never written.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, qint64 value);
    void WriteBool(const QString &section, const QString &key, bool value);

    // Integer text as the profile functions take it: optional leading blanks, an optional sign,
    // decimal digits, or hexadecimal after "$", "0x" or "x". Anything else is nullopt.
    static std::optional<qint32> ParseInteger(const QString &text);

private:
    QString FFileName;
};
