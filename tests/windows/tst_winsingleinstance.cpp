// One copy per logon session: the named mutex, held by this process or by another one, and
// given up when its holder ends however it ends.

#include "platform/windows/SingleInstance.h"

#include <QProcess>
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
    std::puts(instance.claim() ? "claimed" : "refused");
    std::fflush(stdout);
    ::Sleep(60000);
    return 0;
}

} // namespace

class TstWinSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondClaimFails()
    {
        const QString name = uniqueName();
        SingleInstance first(name);
        QVERIFY(first.claim());
        QVERIFY(first.claim());   // asking again keeps the claim
        SingleInstance second(name);
        QVERIFY(!second.claim());
        QVERIFY(!second.claim());
        SingleInstance other(uniqueName());
        QVERIFY(other.claim());
    }

    void claimEndsWithItsObject()
    {
        const QString name = uniqueName();
        {
            SingleInstance first(name);
            QVERIFY(first.claim());
        }
        SingleInstance again(name);
        QVERIFY(again.claim());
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

        QVERIFY(!SingleInstance(name).claim());
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QVERIFY(SingleInstance(name).claim());
    }

    void nameTakenByAnotherKindOfObject()
    {
        // An event of the same name: CreateMutexW fails, and the claim with it.
        const QString name = uniqueName();
        const win::UniqueHandle event(::CreateEventW(nullptr, FALSE, FALSE, win::wide(name)));
        QVERIFY(event);
        QVERIFY(!SingleInstance(name).claim());
    }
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
