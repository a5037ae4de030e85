// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session-bus method other programs call to make the running copy read
// "PictureList.xml" again:
//   dbus-send --session --type=method_call --dest=com.lumiva.Wallpaper /com/lumiva/Wallpaper com.lumiva.Wallpaper.ReloadPicList

#include <QObject>

class TrayWindow;

class ReloadService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.lumiva.Wallpaper")

public:
    static constexpr const char *kObjectPath = "/com/lumiva/Wallpaper";

    explicit ReloadService(TrayWindow *main);
    // Exports the object on the session bus; false when that failed.
    bool registerOnBus();

public Q_SLOTS:
    // Queued, like a posted window message: the caller never waits for an error box.
    // The D-Bus method name, kept as other programs call it.
    Q_SCRIPTABLE void ReloadPicList();

private:
    TrayWindow *m_main;
};
