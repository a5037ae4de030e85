// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the desktop back end tests share: a private X server, a private session bus, a
// private home, desktop programs run under them, and reading back what the screen shows.

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A program the test started, ended (terminate, then kill) when the object goes.
class Child {
public:
    Child() = default;
    ~Child() { stop(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool start(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
               QString *error);
    void stop();
    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    // What it printed so far, for failure messages.
    QString output();
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_output;
};

// A private Xvfb with one 24-bit screen.
class XServer {
public:
    bool start(QSize size, QString *error);
    QString display() const { return m_display; }
    QSize size() const { return m_size; }
    // What the screen shows now, or a null image.
    QImage grab() const;
    // The colour at the middle of the screen.
    QRgb centre() const;
    // The colour of one pixel.
    QRgb pixel(QPoint at) const;

private:
    Child m_process;
    QString m_display;
    QSize m_size;
};

// A private home: HOME and the XDG folders inside one temporary folder.
class Home {
public:
    Home();
    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &relative = {}) const;
    QString configHome() const { return path(QStringLiteral(".config")); }
    QString dataHome() const { return path(QStringLiteral(".local/share")); }
    QString runtimeDir() const { return path(QStringLiteral("runtime")); }
    // The system environment with HOME and XDG_* pointing here.
    QProcessEnvironment environment() const;
    // Makes the whole tree readable and searchable by other users.
    void openToOthers() const;

private:
    QTemporaryDir m_dir;
};

// A private session bus. It starts on demand only the services named (files of
// /usr/share/dbus-1/services, e.g. "org.xfce.Xfconf.service"), with the environment the bus
// was started with.
class SessionBus {
public:
    bool start(const QProcessEnvironment &env, const QStringList &services, QString *error);
    QString address() const { return m_address; }

private:
    QTemporaryDir m_config;
    Child m_process;
    QString m_address;
};

// Points this process at a home, a display and a bus (for code that reads the environment
// or QStandardPaths), restoring everything when it goes.
class EnvironmentScope {
public:
    explicit EnvironmentScope(const QProcessEnvironment &env);
    ~EnvironmentScope();

private:
    QProcessEnvironment m_saved;
};

// A picture of one colour, saved in the format the suffix names.
bool SaveSolidPicture(const QString &path, QRgb colour, QSize size = QSize(64, 48));

bool SameColour(QRgb a, QRgb b, int tolerance = 6);
QString ColourName(QRgb c);

// The file's bytes, or empty.
QByteArray ReadAll(const QString &path);
