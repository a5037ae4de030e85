// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's main window. It is never shown while a tray is there: it lives behind the tray
// icon, owns the wallpaper engine, runs the change timer and turns the engine's notices into
// balloons. Everything the user does starts from the tray icon's menu.

#include "gui/DialogContext.h"
#include "gui/ErrorBox.h"
#include "gui/LongTimer.h"
#include "gui/Services.h"
#include "platform/Utf8Codec.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QMenu;
class Config;
class DesktopWallpaper;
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
    // The corner window's schedule, called on each tick of adTimer.
    std::function<void()> adTick;
    // The converters the picture list is read and written with.
    std::unique_ptr<text::Utf8Codecs> codecs = std::make_unique<text::SystemUtf8Codecs>();
    // Whether to put an icon into the tray (tests drive the menu without one).
    bool withTrayIcon = true;
};

class TrayWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kTitle = gui::kProgramTitle;

    // The settings outlive the window.
    TrayWindow(Config &settings, TrayWindowParts parts, QWidget *parent = nullptr);
    ~TrayWindow() override;

    // Creation: engine, notices, title, timer, greeting, start counter.
    void start();
    // Releases the engine (the menu's exit command closes the window).
    void stop();

    // The engine exists from start() until stop().
    WallpaperEngine &engine() { return *m_engine; }
    bool hasEngine() const { return m_engine != nullptr; }
    // What the dialogs get; valid while the engine exists.
    DialogContext dialogContext();

    LongTimer *changeTimer;
    QTimer *adTimer;
    QMenu *trayMenu;
    QAction *autoChangeItem, *previousItem, *nextItem, *filesItem, *removeItem, *programFolderItem, *pictureFolderItem, *pictureSettingsItem, *systemSettingsItem, *aboutItem, *exitItem;
    TrayIcon *trayIcon = nullptr;

    void changeTimerElapsed();
    // Asks the engine to read the picture list file again (sent by other programs).
    void reloadPictureList();
    void showTrayMessage(const QString &msg);
    void adTimerElapsed();

    void toggleAutoChange();
    void showPreviousPicture();
    void showNextPicture();
    void removeCurrentPicture();
    void openProgramFolder();
    void openPictureFolder();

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

    void showPictureListDialog();
    void showSystemSettingsDialog();
    void showAboutDialog();
    void exitProgram();

    // Runs a handler; whatever it throws ends in the error box.
    void guarded(const std::function<void()> &handler);
    UserPrompts &prompts() { return *m_parts.prompts; }
    Shell &shell() { return *m_parts.shell; }

    // Opens a dialog modally and releases it afterwards, also when showing it fails.
    void showModalDialog(const DialogFactory &factory);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    void buildFallbackFace();
    QAction *addItem(QMenu *menu, const QString &caption, const char *icon, void (TrayWindow::*handler)());
    Balloons &balloons();

    Config &m_settings;
    TrayWindowParts m_parts;
    std::unique_ptr<WallpaperEngine> m_engine;
};
