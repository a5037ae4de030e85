// SPDX-License-Identifier: GPL-3.0-or-later
// One copy per logon session: the named mutex, held by this process or by another one, and
// given up when its holder ends however it ends.

#include "platform/windows/SingleInstance.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QUuid>
#include <QtTest>

#include <cstdio>

namespace {

// A name of this test run only: the real program may run beside the tests.
QString uniqueName()
{
    return QStringLiteral("LumivaWallpaperTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Child mode: claims the name, says how that went, and waits to be killed.
int claimAndWait(const QString &name)
{
    SingleInstance instance(name);
    std::puts(instance.claim() == SingleInstance::Claim::Claimed ? "claimed" : "refused");
    std::fflush(stdout);
    ::Sleep(60000);
    return 0;
}

// The first visible top-level window of a process, or null.
HWND visibleWindowOf(DWORD processId)
{
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto *s = reinterpret_cast<Search *>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner != s->processId || !::IsWindowVisible(window))
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

QString titleOf(HWND window)
{
    wchar_t title[256] = {};
    const int length = ::GetWindowTextW(window, title, 256);
    return win::fromWide(title, length);
}

} // namespace

class TstWinSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondClaimFails()
    {
        const QString name = uniqueName();
        SingleInstance first(name);
        QCOMPARE(first.claim(), Claim::Claimed);
        QCOMPARE(first.claim(), Claim::Claimed);   // asking again keeps the claim
        SingleInstance second(name);
        QCOMPARE(second.claim(), Claim::HeldByAnotherCopy);
        QCOMPARE(second.claim(), Claim::HeldByAnotherCopy);
        SingleInstance other(uniqueName());
        QCOMPARE(other.claim(), Claim::Claimed);
    }

    void claimEndsWithItsObject()
    {
        const QString name = uniqueName();
        {
            SingleInstance first(name);
            QCOMPARE(first.claim(), Claim::Claimed);
        }
        SingleInstance again(name);
        QCOMPARE(again.claim(), Claim::Claimed);
    }

    // A copy that is killed (or crashes) frees the name: the system closes its handles.
    void claimOfAnotherProcessEndsWithIt()
    {
        const QString name = uniqueName();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--claim-and-wait"), name});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(30000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("claimed"));

        QCOMPARE(SingleInstance(name).claim(), Claim::HeldByAnotherCopy);
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(SingleInstance(name).claim(), Claim::Claimed);
    }

    // An event of the program's own name: CreateMutexW fails with ERROR_INVALID_HANDLE, and
    // whether a copy runs cannot be known. The program then does not start (two copies would
    // write the same list and settings), and does not end in silence either: an error box
    // with its title says why, and closing it ends the program before any window of its own.
    void nameTakenByAnotherKindOfObject()
    {
        const win::UniqueHandle event(::CreateEventW(nullptr, FALSE, FALSE, SingleInstance::kMutexName));
        if (!event && ::GetLastError() == ERROR_INVALID_HANDLE)
            QSKIP("a copy of the program holds the name in this Wine session");
        QVERIFY(event);

        SingleInstance instance;
        QCOMPARE(instance.claim(), Claim::Unavailable);
        QCOMPARE(instance.error(), DWORD(ERROR_INVALID_HANDLE));
        QCOMPARE(instance.claim(), Claim::Unavailable);   // no claim comes of asking again

        QProcess program;
        program.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/lumiva-wallpaper.exe"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
        program.setProcessEnvironment(environment);
        program.start();
        QVERIFY(program.waitForStarted());
        const auto killer = qScopeGuard([&] {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished(30000);
            }
        });

        HWND box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((box = visibleWindowOf(DWORD(program.processId()))) != nullptr, 90000);
        QCOMPARE(titleOf(box), QStringLiteral("Lumiva桌面壁纸软件"));
        QVERIFY(!::FindWindowW(L"LumivaWallpaper", nullptr));   // no reload window: not started
        QCOMPARE(program.state(), QProcess::Running);            // the box waits for the user

        ::PostMessageW(box, WM_CLOSE, 0, 0);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
    }

private:
    using Claim = SingleInstance::Claim;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--claim-and-wait"))
        return claimAndWait(args[2]);
    TstWinSingleInstance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_winsingleinstance.moc"
