// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/SingleInstance.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

// Without a session bus the claim is a lock file; the bus case runs in the end-to-end tests.
class TstSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A bus address that leads nowhere, so no bus is found (or started behind our back).
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    }

    void secondClaimFails()
    {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QVERIFY(first.claim());
        QVERIFY(!first.onSessionBus());
        SingleInstance second(dir.path());
        QVERIFY(!second.claim());
    }

    void claimIsFreedWithItsOwner()
    {
        QTemporaryDir dir;
        {
            SingleInstance first(dir.path());
            QVERIFY(first.claim());
        }
        SingleInstance again(dir.path());
        QVERIFY(again.claim());
    }

    void staleLockOfADeadCopyIsTakenOver()
    {
        QTemporaryDir dir;
        // A copy that dies without unlocking leaves its lock file behind.
        const pid_t child = fork();
        if (child == 0) {
            SingleInstance crashed(dir.path());
            _exit(crashed.claim() ? 0 : 1);   // no destructors: the lock file stays
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFile::exists(dir.path() + QStringLiteral("/LumivaWallpaper.lock")));

        SingleInstance next(dir.path());
        QVERIFY(next.claim());
    }
};

QTEST_GUILESS_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
