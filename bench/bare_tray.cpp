// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for bench/windows_tray.sh: a bare Qt tray program, built the same way as the
// wallpaper program (same toolchain, same Qt, same folder of DLLs), with an icon and a menu
// and nothing else.
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    QPixmap square(16, 16);
    square.fill(Qt::red);
    QMenu menu;
    menu.addAction(QStringLiteral("下一个"));
    QObject::connect(menu.addAction(QStringLiteral("退出")), &QAction::triggered, &app, &QCoreApplication::quit);

    QSystemTrayIcon icon{QIcon(square)};
    icon.setContextMenu(&menu);
    icon.show();
    return app.exec();
}
