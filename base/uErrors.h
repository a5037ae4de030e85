#pragma once
// Errors travel as exceptions carrying the text the user sees in the error box.

#include <QString>
#include <exception>

class EAppError : public std::exception {
public:
    explicit EAppError(QString message)
        : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString &message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// "List index out of bounds (%d)": every indexed access to a picture list.
class EListError : public EAppError {
public:
    explicit EListError(qint64 index)
        : EAppError(QStringLiteral("List index out of bounds (%1)").arg(index)), FIndex(index) {}
    qint64 index() const noexcept { return FIndex; }

private:
    qint64 FIndex;
};

// "Unable to write to %s": an INI file write that failed.
class EIniFileError : public EAppError {
public:
    using EAppError::EAppError;
};

// Autostart entry / start counter failures ("Invalid data type for '%s'", "Failed to set data for '%s'").
class ERegistryError : public EAppError {
public:
    using EAppError::EAppError;
};

// Picture list file that cannot be read or written.
class EXmlError : public EAppError {
public:
    using EAppError::EAppError;
};

// JPEG decoding or bitmap writing failed.
class EJpegError : public EAppError {
public:
    using EAppError::EAppError;
};
