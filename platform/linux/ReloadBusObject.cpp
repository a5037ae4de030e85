// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ReloadBusObject.h"

#include <QDBusConnection>

ReloadBusObject::ReloadBusObject(std::function<void()> onReload, QObject *parent)
    : QObject(parent)
    , m_onReload(std::move(onReload))
{
}

bool ReloadBusObject::registerOnBus()
{
    // Exports ReloadPicList, the one slot marked Q_SCRIPTABLE; fails when another object already
    // holds the path.
    return QDBusConnection::sessionBus().registerObject(QString::fromLatin1(kObjectPath), this,
                                                        QDBusConnection::ExportScriptableSlots);
}

void ReloadBusObject::ReloadPicList()
{
    // m_onReload must not be empty: calling an empty std::function throws, here from the event
    // loop.
    QMetaObject::invokeMethod(this, [this] { m_onReload(); }, Qt::QueuedConnection);
}
