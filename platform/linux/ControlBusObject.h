// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running copy's object on the session bus, for other programs: service
// com.lumiva.Wallpaper, path /com/lumiva/Wallpaper, interface com.lumiva.Wallpaper.
//
// ReloadPicList makes it read "PictureList.xml" again:
//   dbus-send --session --type=method_call --dest=com.lumiva.Wallpaper /com/lumiva/Wallpaper com.lumiva.Wallpaper.ReloadPicList
// The reload runs later, from the event loop: the caller gets its answer at once and never
// waits on whatever the reload shows (an error box, say).
//
// Next, Previous, Pause, Resume and TogglePause (the command line's --next and the like) run
// while the caller waits, and answer when done, or with the error kFailedError whose message
// says why not.

#include "base/RemoteCommand.h"

#include <QDBusContext>
#include <QObject>

#include <functional>

class ControlBusObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.lumiva.Wallpaper")

public:
    static constexpr const char *kObjectPath = "/com/lumiva/Wallpaper";
    static constexpr const char *kInterface = "com.lumiva.Wallpaper";
    static constexpr const char *kFailedError = "com.lumiva.Wallpaper.Error.Failed";

    // onCommand answers a command: empty when done, else why not.
    using CommandHandler = std::function<QString(RemoteCommand)>;

    explicit ControlBusObject(std::function<void()> onReload, CommandHandler onCommand = {},
                              QObject *parent = nullptr);
    // Exports the object on the session bus; false when that failed.
    bool registerOnBus();

public Q_SLOTS:
    // Queued to this object, like a posted window message: runs after the caller has its
    // answer, and not at all once the object is gone. The D-Bus method name, kept as other
    // programs call it.
    Q_SCRIPTABLE void ReloadPicList();

    Q_SCRIPTABLE void Next() { answer(RemoteCommand::Next); }
    Q_SCRIPTABLE void Previous() { answer(RemoteCommand::Previous); }
    Q_SCRIPTABLE void Pause() { answer(RemoteCommand::Pause); }
    Q_SCRIPTABLE void Resume() { answer(RemoteCommand::Resume); }
    Q_SCRIPTABLE void TogglePause() { answer(RemoteCommand::TogglePause); }

private:
    void answer(RemoteCommand command);

    std::function<void()> m_onReload;
    CommandHandler m_onCommand;
};
