#pragma once
// The session-bus method other programs call to make the running copy read
// "PictureList.xml" again:
//   dbus-send --session --type=method_call --dest=com.lumiva.Wallpaper /com/lumiva/Wallpaper com.lumiva.Wallpaper.ReloadPicList

#include <QObject>

class TfrmMain;

class TReloadService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.lumiva.Wallpaper")

public:
    static constexpr const char *kObjectPath = "/com/lumiva/Wallpaper";

    explicit TReloadService(TfrmMain *main);
    // Exports the object on the session bus; false when that failed.
    bool Register();

public Q_SLOTS:
    // Queued, like a posted window message: the caller never waits for an error box.
    Q_SCRIPTABLE void ReloadPicList();

private:
    TfrmMain *FMain;
};
