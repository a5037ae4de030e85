// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces the desktop back ends share.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// Back ends fail quietly, as the desktop call they stand in for does: their reasons go to
// this category, which is off unless QT_LOGGING_RULES turns it on
// ("lumiva.wallpaper.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcWallpaper)

// Runs a program with an argument list (never a shell), its output kept away from the
// screen. True when it ran and exited with status 0 within the time.
bool runProgram(const QString &program, const QStringList &arguments, int timeoutMs = 10000,
                QByteArray *output = nullptr);

// The file:// URI of a local path, every unsafe character percent-encoded.
QString fileUri(const QString &path);

class QDBusConnection;
class QDBusMessage;

// Whether a bus name has an owner now or, with activatable, could be started on demand.
bool busServicePresent(const QDBusConnection &bus, const QString &service, bool activatable);

// Sends a call and waits at most timeoutMs for the answer; false (and logged) on an error.
bool busCall(const QDBusConnection &bus, const QDBusMessage &call, int timeoutMs = 10000,
             QDBusMessage *reply = nullptr);
