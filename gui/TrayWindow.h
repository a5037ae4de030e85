// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's main window. It is never shown while a tray is there: it lives behind the tray
// icon, owns the wallpaper engine, runs the change timer and turns the engine's notices into
// balloons. Everything the user does starts from the tray icon's menu.

#include "gui/DialogContext.h"
#include "gui/ErrorBox.h"
#include "gui/Services.h"
#include "base/RemoteCommand.h"
#include "core/ChangePause.h"
#include "platform/Utf8Codec.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QMenu;
class QTimer;
class BusyState;
class Config;
class DesktopWallpaper;
class LongTimer;
class TrayIcon;
class WallpaperEngine;

// Makes one of the dialogs with the given owner and context; an empty factory opens nothing.
using DialogFactory = std::function<std::unique_ptr<QDialog>(const DialogContext &context, QWidget *owner)>;

// The services the tray window uses, made by the program's composition root (or a test).
struct TrayWindowParts {
    std::unique_ptr<DesktopWallpaper> desktop;
    std::unique_ptr<UserPrompts> prompts;
    std::unique_ptr<Shell> shell;
    // Balloons; empty means the tray icon's own.
    std::unique_ptr<Balloons> balloons;
    DialogFactory pictureListDialog, systemSettingsDialog, aboutDialog;
    // The corner window's schedule, called on each tick of the ad timer.
    std::function<void()> adTick;
    // The converters the picture list is read and written with.
    std::unique_ptr<text::Utf8Codecs> codecs = std::make_unique<text::SystemUtf8Codecs>();
    // The global key of "下一个" (the setting NextPictureHotkey); empty holds none.
    std::unique_ptr<GlobalHotkey> nextPictureHotkey;
    // Whether to put an icon into the tray (tests drive the menu without one).
    bool withTrayIcon = true;
    // What holds the automatic change while the user is busy; it outlives the window. Null:
    // the user is never busy.
    BusyState *busy = nullptr;
};

class TrayWindow : public QWidget {
    Q_OBJECT

public:
    // The settings outlive the window.
    TrayWindow(Config &settings, TrayWindowParts parts, QWidget *parent = nullptr);
    ~TrayWindow() override;

    // Creation: engine, notices, title, timer, greeting, start counter.
    void start();

    // What the platform's reload window or bus object calls on behalf of other programs.

    // Runs a handler; whatever it throws ends in the error box.
    void guarded(const std::function<void()> &handler);
    // Asks the engine to read the picture list file again.
    void reloadPictureList();
    // What the menu's exit command does; an installer ends the program the same way.
    void exitProgram();
    // A request of the command line (--next, --pause, ...), done as its menu item would do
    // it, but answered: empty when done, else why not. A failure shows no error box (the
    // caller hears of it); a step's notice still shows its balloon and makes it a failure.
    QString runCommand(RemoteCommand command);

    // What the dialogs get; valid from start() until the window closes.
    DialogContext dialogContext();

    // Which characters separate a path's folders: backslash and '/' on Windows; on Linux '/',
    // and the backslash too in a path written on Windows (see folderOf).
    enum class PathRules { Windows, Linux };
#ifdef Q_OS_WIN
    static constexpr PathRules kNativeRules = PathRules::Windows;
#else
    static constexpr PathRules kNativeRules = PathRules::Linux;
#endif
    // The folder part of a picture's path, up to and including its last separator, or its
    // drive ("C:") when it has none; empty for a bare name.
    static QString folderOf(const QString &path, PathRules rules = kNativeRules);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The tests reach the menu by its object names; this gives them the timers, which no
    // menu item shows, and whether the engine is still there.
    friend class TrayWindowTestAccess;

    static constexpr const char *kTitle = gui::kProgramTitle;

    void buildMenu();
    void buildFallbackFace();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption, const char *icon,
                     void (TrayWindow::*handler)());
    Balloons &balloons();
    UserPrompts &prompts() { return *m_parts.prompts; }
    // Releases the engine and stops the change timer; closing the window does it.
    void stop();

    void changeTimerElapsed();
    // The pause boxes as stored now, and what the busy state says of the ticked ones.
    PauseSettings pauseSettings() const;
    BusyConditions busyConditions(const PauseSettings &settings) const;
    // Watches what the stored boxes ask for; a change owed that nothing holds any more
    // happens now.
    void applyPauseSettings();
    void payOwedChange();
    void setChangeOwed(bool owed);
    void adTimerElapsed();
    void showTrayMessage(const QString &msg);
    // Holds the stored global key of "下一个"; a key another program holds is told in a balloon
    // or not.
    enum class Telling { IfTaken, Silently };
    void holdNextPictureHotkey(Telling telling);
    void nextPictureHotkeyPressed();

    // A step of the list for runCommand: the failure's text, or empty.
    QString stepForCaller(void (TrayWindow::*step)());
    // The check mark of "自动更换壁纸" and the change timer, as ticking the item sets them;
    // the countdown of a timer already running goes on.
    void setAutoChange(bool on);

    // The menu's handlers.
    void toggleAutoChange();
    void showPreviousPicture();
    void showNextPicture();
    void removeCurrentPicture();
    void openProgramFolder();
    void openPictureFolder();
    void showPictureListDialog();
    void showSystemSettingsDialog();
    void showAboutDialog();
    // Opens a dialog modally and releases it afterwards, also when showing it fails.
    void showModalDialog(const DialogFactory &factory);

    Config &m_settings;
    TrayWindowParts m_parts;
    std::unique_ptr<WallpaperEngine> m_engine;
    LongTimer *m_changeTimer;
    QTimer *m_adTimer;
    QMenu *m_trayMenu;
    QAction *m_autoChangeItem = nullptr;
    TrayIcon *m_trayIcon = nullptr;
    // The engine's notices while runCommand steps, else null.
    QStringList *m_commandNotices = nullptr;
    // A tick of the change timer was held: the change happens once nothing holds it.
    bool m_changeOwed = false;
};
