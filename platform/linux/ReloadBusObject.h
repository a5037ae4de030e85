// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session-bus method other programs call to make the running copy read
// "PictureList.xml" again:
//   dbus-send --session --type=method_call --dest=com.lumiva.Wallpaper /com/lumiva/Wallpaper com.lumiva.Wallpaper.ReloadPicList
//
// The reload runs later, from the event loop: the caller gets its answer at once and never
// waits on whatever the reload shows (an error box, say).

#include <QObject>

#include <functional>

class ReloadBusObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.lumiva.Wallpaper")

public:
    static constexpr const char *kObjectPath = "/com/lumiva/Wallpaper";

    explicit ReloadBusObject(std::function<void()> onReload, QObject *parent = nullptr);
    // Exports the object on the session bus; false when that failed.
    bool registerOnBus();

public Q_SLOTS:
    // Queued to this object, like a posted window message: runs after the caller has its
    // answer, and not at all once the object is gone. The D-Bus method name, kept as other
    // programs call it.
    Q_SCRIPTABLE void ReloadPicList();

private:
    std::function<void()> m_onReload;
};
