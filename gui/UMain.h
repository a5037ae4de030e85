#pragma once
// The program's main window. It is never shown while a tray is there: it lives behind the tray
// icon, owns the wallpaper engine, runs the change timer and turns the engine's notices into
// balloons. Everything the user does starts from the tray icon's menu.

#include "gui/LongTimer.h"
#include "gui/Services.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QMenu;
class TDesktopWallpaper;
class TTrayIcon;
class TWallPaper;

// Makes one of the dialogs with the given owner; an empty factory opens nothing.
using TDialogFactory = std::function<std::unique_ptr<QDialog>(QWidget *owner)>;

struct TMainDeps {
    std::unique_ptr<TDesktopWallpaper> desktop;
    std::unique_ptr<TUserPrompts> prompts;
    std::unique_ptr<TShell> shell;
    // Balloons; empty means the tray icon's own.
    std::unique_ptr<TBalloons> balloons;
    TDialogFactory picSet, systemSet, about;
    // The corner window's schedule, called on each tick of tmrAd.
    std::function<void()> adTick;
    // Whether to put an icon into the tray (tests drive the menu without one).
    bool withTrayIcon = true;
};

class TfrmMain : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kTitle = "Lumiva桌面壁纸软件";

    explicit TfrmMain(TMainDeps deps, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Creation: engine, notices, title, timer, greeting, start counter.
    void FormCreate();
    // Releases the engine (the menu's exit command closes the window).
    void FormClose();

    std::unique_ptr<TWallPaper> FWallPaper;
    TLongTimer *TimerCwp;
    QTimer *tmrAd;
    QMenu *PopupMenu1;
    QAction *NChangeAuto, *N10, *N11, *N1, *N7, *N13, *N14, *N8, *N3, *N5, *N6;
    TTrayIcon *CoolTrayIcon1 = nullptr;

    void TimerCwpTimer();
    // Asks the engine to read the picture list file again (sent by other programs).
    void WMReloadPicList();
    void ShowTrayMessage(const QString &msg);
    void tmrAdTimer();

    void NChangeAutoClick();
    void N10Click();
    void N11Click();
    void N7Click();
    void N13Click();
    void N14Click();
    void N8Click();
    void N3Click();
    void N5Click();
    void N6Click();

    // Runs a handler; whatever it throws ends in the error box.
    void Guarded(const std::function<void()> &handler);
    TUserPrompts &Prompts() { return *FDeps.prompts; }
    TShell &Shell() { return *FDeps.shell; }

    // Opens a dialog modally and releases it afterwards, also when showing it fails.
    void ShowModalDialog(const TDialogFactory &factory);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenu();
    void BuildFallbackFace();
    QAction *AddItem(QMenu *menu, const QString &caption, const char *icon, void (TfrmMain::*handler)());
    TBalloons &Balloons();

    TMainDeps FDeps;
};

// The one main window (set while it exists); dialogs and the corner window reach the engine
// and the change timer through it.
extern TfrmMain *frmMain;
