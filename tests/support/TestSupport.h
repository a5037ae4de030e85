#pragma once
// A private program folder and config home for one test, installed as the process-wide
// settings store, so no test touches the real user's files.

#include "core/Config.h"

#include <QTemporaryDir>

#include <sys/resource.h>

class TestHome {
public:
    TestHome();
    ~TestHome();

    QString appPath() const;       // ends in '/'
    QString configHome() const;
    QString exePath() const;       // appPath() + "lumiva-wallpaper"
    QString file(const QString &name) const { return appPath() + name; }

    // Writes text to a file below the program folder, creating folders as needed.
    void writeFile(const QString &name, const QByteArray &content) const;
    QByteArray readFile(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

// Caps the size of files this process writes while it lives: a write past the cap fails
// part-way with EFBIG, as on a full disk (SIGXFSZ is ignored meanwhile, or it would end the
// process).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
