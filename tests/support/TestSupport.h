// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private program folder and config home for one test, with a settings store of its own on
// them, so no test touches the real user's files.

#include "core/Config.h"
#include "core/PictureListFile.h"

#include <QTemporaryDir>

#include <memory>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

class SessionStore;

class TestHome {
public:
    TestHome();
    ~TestHome();

    QString appPath() const;       // ends in '/'
    QString configHome() const;
    QString exePath() const;       // appPath() + "lumiva-wallpaper"
    QString file(const QString &name) const { return appPath() + name; }
    // The settings store on this folder, and the files the program keeps there.
    Config &settings() const { return *m_settings; }
    ProgramFiles files() const { return ProgramFiles::in(appPath()); }
    const text::Utf8Codecs &codecs() const { return m_codecs; }

    // Writes text to a file below the program folder, creating folders as needed.
    void writeFile(const QString &name, const QByteArray &content) const;
    QByteArray readFile(const QString &name) const;

    // Another handle on this test's autostart entry and start counter (the installed
    // settings store has one of its own): the XDG files below configHome() on Linux, a store
    // in memory that lives as long as this object on Windows, whose registry store has tests
    // of its own.
    std::unique_ptr<SessionStore> sessionStore() const;
    // Whether the autostart entry exists.
    bool autostartEntryExists() const;
    // The entry reads back as one the program did not write; writing it fails.
    void breakAutostartEntry() const;
    void blockAutostartWrites() const;

    struct MemorySession;

private:
    QTemporaryDir m_dir;
    std::shared_ptr<MemorySession> m_session;
    std::unique_ptr<Config> m_settings;
    text::SystemUtf8Codecs m_codecs;
};

#ifndef Q_OS_WIN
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
#endif
