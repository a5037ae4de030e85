#pragma once
// A private program folder and config home for one test, installed as the process-wide
// settings store, so no test touches the real user's files.

#include "uConfig.h"

#include <QTemporaryDir>

class TTestHome {
public:
    TTestHome();
    ~TTestHome();

    QString appPath() const;       // ends in '/'
    QString configHome() const;
    QString exePath() const;       // appPath() + "lumiva-wallpaper"
    QString file(const QString &name) const { return appPath() + name; }

    // Writes text to a file below the program folder, creating folders as needed.
    void writeFile(const QString &name, const QByteArray &content) const;
    QByteArray readFile(const QString &name) const;

private:
    QTemporaryDir FDir;
};
