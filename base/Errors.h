// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Errors travel as exceptions carrying the text the user sees in the error box.

#include <QString>
#include <exception>

class AppError : public std::exception {
public:
    explicit AppError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// "List index out of bounds (%d)": every indexed access to a picture list.
class ListIndexError : public AppError {
public:
    explicit ListIndexError(qint64 index)
        : AppError(QStringLiteral("List index out of bounds (%1)").arg(index)), m_index(index) {}
    qint64 index() const noexcept { return m_index; }

private:
    qint64 m_index;
};

// "Unable to write to %s": an INI file write that failed.
class IniFileError : public AppError {
public:
    using AppError::AppError;
};

// Autostart entry / start counter failures ("Invalid data type for '%s'", "Failed to set data for '%s'").
class SessionStoreError : public AppError {
public:
    using AppError::AppError;
};

// Picture list file that cannot be read or written.
class PictureListFileError : public AppError {
public:
    using AppError::AppError;
};

// A picture could not be decoded, or its bitmap could not be written.
class PictureError : public AppError {
public:
    using AppError::AppError;
};

// JPEG decoding or bitmap writing failed.
class JpegError : public PictureError {
public:
    using PictureError::PictureError;
};
