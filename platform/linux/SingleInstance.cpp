#include "platform/linux/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QStandardPaths>

TSingleInstance::TSingleInstance(QString lockFolder)
    : FLockFolder(std::move(lockFolder))
{
    if (FLockFolder.isEmpty()) {
        FLockFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (FLockFolder.isEmpty())
            FLockFolder = QDir::tempPath();
    }
}

TSingleInstance::~TSingleInstance()
{
    if (FOnBus)
        QDBusConnection::sessionBus().unregisterService(QString::fromLatin1(kBusName));
}

bool TSingleInstance::Claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // Not queued and not replaceable: exactly one process owns the name at a time.
        const auto reply = bus.interface()->registerService(
            QString::fromLatin1(kBusName), QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
        FOnBus = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
        return FOnBus;
    }
    FLock = std::make_unique<QLockFile>(FLockFolder + QStringLiteral("/LumivaWallpaper.lock"));
    FLock->setStaleLockTime(0);   // stale only when its process is gone
    return FLock->tryLock(0);
}
