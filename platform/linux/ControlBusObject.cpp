// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ControlBusObject.h"

#include <QDBusConnection>

ControlBusObject::ControlBusObject(std::function<void()> onReload, CommandHandler onCommand, QObject *parent)
    : QObject(parent)
    , m_onReload(std::move(onReload))
    , m_onCommand(std::move(onCommand))
{
}

bool ControlBusObject::registerOnBus()
{
    // Exports just the slots marked Q_SCRIPTABLE, under the interface named in Q_CLASSINFO;
    // kInterface must stay the same text, since the client calls by it.
    return QDBusConnection::sessionBus().registerObject(QString::fromLatin1(kObjectPath), this,
                                                        QDBusConnection::ExportScriptableSlots);
}

void ControlBusObject::ReloadPicList()
{
    QMetaObject::invokeMethod(this, [this] { m_onReload(); }, Qt::QueuedConnection);
}

void ControlBusObject::answer(RemoteCommand command)
{
    const QString failure = m_onCommand ? m_onCommand(command) : QStringLiteral("这份程序不接受命令。");
    // sendErrorReply needs a bus call in progress, hence the calledFromDBus test. When no error is
    // sent, Qt D-Bus replies with success once the slot returns.
    if (!failure.isEmpty() && calledFromDBus())
        sendErrorReply(QString::fromLatin1(kFailedError), failure);
}
