// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: one copy per login session, then the tray window until the menu's exit.
#include "app/Application.h"
#include "app/Platform.h"
#include "gui/ErrorBox.h"
#include "gui/Services.h"
#include "platform/locale/QtTranslation.h"

#include <QApplication>
#include <QIcon>

namespace {

// Whether another copy runs cannot be known. Starting anyway could leave two copies writing
// the same picture list and settings, so this one does not start; it says why instead of
// ending in silence, which would leave the user with nothing and no reason.
void refuseToStart()
{
    const QString title = QString::fromUtf8(gui::kProgramTitle);
    MessageBoxPrompts().showError(
        nullptr, title,
        QStringLiteral("%1 没有启动：名称“LumivaWallpaper”已被另一个程序占用，无法确定是否已有一份本软件"
                       "在运行。为免两份程序同时改写图片列表和设置，本次不启动。请关闭占用该名称的程序"
                       "（或注销后重新登录）再试。")
            .arg(title));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("LumivaWallpaper"));
    app.setDesktopFileName(QStringLiteral("lumiva-wallpaper"));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/lumiva-wallpaper.svg")));
    installQtTranslation(app);   // without it Qt's own buttons stay English
    // Only the menu's exit command ends the program, not closing a dialog.
    app.setQuitOnLastWindowClosed(false);

    Platform platform;
    switch (platform.claimSingleInstance()) {
    case Platform::Claim::Claimed:
        break;
    case Platform::Claim::AnotherCopyRuns:
        return 0;   // end without a word
    case Platform::Claim::Unavailable:
        refuseToStart();
        return 1;
    }

    Application program(QStringLiteral(LUMIVA_AD_BASE_URL), platform);
    program.start();
    return app.exec();
}
