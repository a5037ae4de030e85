// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: the command line first (help, version, a command for the running copy),
// else one copy per login session, then the tray window until the menu's exit.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Platform.h"
#include "base/Utf8Text.h"
#include "gui/ErrorBox.h"
#include "gui/Services.h"
#include "platform/locale/QtTranslation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>

#include <cstdlib>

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

// The command line's client: no GUI connection, an answer within a bound.
int sendToRunningCopy(int argc, char *argv[], RemoteCommand command)
{
    QCoreApplication app(argc, argv);
    const RemoteReply reply = Platform::sendCommand(command);
    if (reply.status != RemoteStatus::Done) {
        // One line, whatever the running copy said (a path may hold a line break).
        QString message = reply.message.isEmpty() ? QStringLiteral("命令失败。") : reply.message;
        message.replace(QLatin1Char('\n'), QLatin1Char(' '));
        Platform::print(Platform::Stream::Error, QStringLiteral("lumiva-wallpaper: %1\n").arg(message));
    }
    return static_cast<int>(reply.status);
}

// The tray program itself.
int runTray(int argc, char *argv[])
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

} // namespace

int main(int argc, char *argv[])
{
    const CommandLine line = CommandLine::parse(text::arguments(argc, argv).mid(1));
    switch (line.action) {
    case CommandLine::Action::Help:
        Platform::print(Platform::Stream::Output, CommandLine::helpText());
        return 0;
    case CommandLine::Action::Version:
        Platform::print(Platform::Stream::Output, CommandLine::versionText());
        return 0;
    case CommandLine::Action::UsageError:
        Platform::print(Platform::Stream::Error, CommandLine::usageErrorText(line.error));
        return 2;
    case CommandLine::Action::Send:
        // Qt's bus thread may still be reading a message from the bus while the statics go
        // away, and then warns on standard error, which is the caller's. A command has
        // nothing left to save once its answer is printed, so it ends without them.
        std::_Exit(sendToRunningCopy(argc, argv, line.command));
    case CommandLine::Action::Start:
        break;
    }
    return runTray(argc, argv);
}
