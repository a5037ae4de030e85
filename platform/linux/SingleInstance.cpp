// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QStandardPaths>

// Settles which process is the one copy: claim() asks the session bus for kBusName and turns to a
// QLockFile in the folder chosen here only when no bus is connected.
SingleInstance::SingleInstance(QString lockFolder)
    : m_lockFolder(std::move(lockFolder))
{
    if (m_lockFolder.isEmpty()) {
        m_lockFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (m_lockFolder.isEmpty())
            m_lockFolder = QDir::tempPath();
    }
}

SingleInstance::~SingleInstance()
{
    // Set only when claim() registered the name, so a copy that was refused leaves the winner's
    // registration alone.
    if (m_onBus)
        QDBusConnection::sessionBus().unregisterService(QString::fromLatin1(kBusName));
}

bool SingleInstance::claim()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // Not queued and not replaceable: exactly one process owns the name at a time.
        const auto reply = bus.interface()->registerService(
            QString::fromLatin1(kBusName), QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
        m_onBus = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
        // A connected bus has the last word: after a refusal the lock file is not tried.
        return m_onBus;
    }
    m_lock = std::make_unique<QLockFile>(m_lockFolder + QStringLiteral("/LumivaWallpaper.lock"));
    m_lock->setStaleLockTime(0);   // stale only when its process is gone
    return m_lock->tryLock(0);
}
