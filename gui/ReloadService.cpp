// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ReloadService.h"

#include "gui/TrayWindow.h"

#include <QDBusConnection>

ReloadService::ReloadService(TrayWindow *main)
    : QObject(main)
    , m_main(main)
{
}

bool ReloadService::registerOnBus()
{
    // Exports only the slots marked Q_SCRIPTABLE.
    return QDBusConnection::sessionBus().registerObject(QString::fromLatin1(kObjectPath), this,
                                                        QDBusConnection::ExportScriptableSlots);
}

void ReloadService::ReloadPicList()
{
    // With m_main as context, Qt drops the queued call if the window is destroyed first. The
    // lambda captures the window pointer, not this service.
    QMetaObject::invokeMethod(m_main, [main = m_main] { main->guarded([main] { main->reloadPictureList(); }); },
                              Qt::QueuedConnection);
}
