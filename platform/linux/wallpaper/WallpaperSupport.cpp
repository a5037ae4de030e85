// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QUrl>

Q_LOGGING_CATEGORY(lcWallpaper, "lumiva.wallpaper", QtCriticalMsg)

bool runProgram(const QString &program, const QStringList &arguments, int timeoutMs, QByteArray *output)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs)) {
        qCDebug(lcWallpaper) << program << "did not start:" << process.errorString();
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        qCDebug(lcWallpaper) << program << "did not finish in time";
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qCDebug(lcWallpaper) << program << arguments << "failed:" << process.exitCode()
                             << process.readAllStandardError();
        return false;
    }
    return true;
}

QString fileUri(const QString &path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
}

bool busServicePresent(const QDBusConnection &bus, const QString &service, bool activatable)
{
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface *daemon = bus.interface();
    if (daemon->isServiceRegistered(service))
        return true;
    if (!activatable)
        return false;
    const QDBusReply<QStringList> names = daemon->call(QStringLiteral("ListActivatableNames"));
    return names.isValid() && names.value().contains(service);
}

bool busCall(const QDBusConnection &bus, const QDBusMessage &call, int timeoutMs, QDBusMessage *reply)
{
    if (!bus.isConnected()) {
        qCDebug(lcWallpaper) << "no session bus for" << call.service();
        return false;
    }
    const QDBusMessage answer = bus.call(call, QDBus::Block, timeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcWallpaper) << call.service() << call.member() << "failed:" << answer.errorName()
                             << answer.errorMessage();
        if (reply)
            *reply = answer;
        return false;
    }
    if (reply)
        *reply = answer;
    return true;
}
