#include "gui/ReloadService.h"

#include "gui/UMain.h"

#include <QDBusConnection>

TReloadService::TReloadService(TfrmMain *main)
    : QObject(main)
    , FMain(main)
{
}

bool TReloadService::Register()
{
    return QDBusConnection::sessionBus().registerObject(QString::fromLatin1(kObjectPath), this,
                                                        QDBusConnection::ExportScriptableSlots);
}

void TReloadService::ReloadPicList()
{
    QMetaObject::invokeMethod(FMain, [main = FMain] { main->Guarded([main] { main->WMReloadPicList(); }); },
                              Qt::QueuedConnection);
}
