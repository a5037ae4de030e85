// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ErrorBox.h"
#include "tests/support/FakeBusyState.h"
#include "tests/support/FakeServices.h"
#include "tests/support/RecordingWallpaper.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TrayWindowTestAccess.h"
#include "gui/TrayWindow.h"
#include "core/PictureListFile.h"
#include "base/Errors.h"
#include "core/WallpaperEngine.h"

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QtTest>

namespace {

// The tray window on a private program folder, with every service replaced by a test double.
struct MainFixture {
    // Declared first and so destroyed last: the folder and its settings outlive the window that
    // works on them.
    TestHome home;
    // Borrowed, like the three pointers below: the double itself is moved into the window's parts,
    // so the pointer is good only while the window keeps it. Null when a test brings its own
    // desktop.
    RecordingWallpaper *desktop = nullptr;
    FakePrompts *prompts = nullptr;
    FakeShell *shell = nullptr;
    FakeBalloons *balloons = nullptr;
    // Empty until start is called, so the accessors below must not be used before that.
    std::unique_ptr<TrayWindow> main;

    // Fills the given parts with doubles and starts the window. Prompts, shell and balloons are
    // replaced in any case; a desktop, busy state, timer hook or dialog factory set by the test is
    // kept.
    void start(TrayWindowParts deps = {})
    {
        auto d = std::make_unique<RecordingWallpaper>();
        auto p = std::make_unique<FakePrompts>();
        auto s = std::make_unique<FakeShell>();
        auto b = std::make_unique<FakeBalloons>();
        // The raw pointers are taken before the moves below, which leave the unique_ptrs empty.
        desktop = d.get();
        prompts = p.get();
        shell = s.get();
        balloons = b.get();
        if (deps.desktop)
            desktop = nullptr;   // the test's own
        else
            deps.desktop = std::move(d);
        deps.prompts = std::move(p);
        deps.shell = std::move(s);
        deps.balloons = std::move(b);
        // Overrides whatever the test passed, so no test puts an icon into the tray of the machine
        // it runs on.
        deps.withTrayIcon = false;
        main = std::make_unique<TrayWindow>(home.settings(), std::move(deps));
        main->start();
    }
    // A later start with the given list stored.
    void startWithList(const QStringList &list, TrayWindowParts deps = {})
    {
        // A count well past the first starts keeps the greeting balloon away, which appears on
        // starts one and two, and keeps the stored list from being taken for a first start's.
        home.settings().setRunTimes(5);
        // Has to be on disk before start, which is when the window reads it.
        PictureListFile::writeListFile(home.file(QStringLiteral("PictureList.xml")), list);
        start(std::move(deps));
    }

    QAction &item(const char *name) { return TrayWindowTestAccess::item(*main, name); }
    LongTimer &changeTimer() { return TrayWindowTestAccess::changeTimer(*main); }
    // Valid only while the window holds its engine; the exit item releases it.
    WallpaperEngine &engine() { return main->dialogContext().engine; }
};

const QString kTitle = QStringLiteral("Lumiva桌面壁纸软件");

// Paths to pictures that are not expected to exist: "a" becomes "/pics/a.bmp". A step onto one
// moves the cursor and ends in a "does not exist" balloon, which suits tests that look at the
// cursor and not at the desktop.
QStringList bmpList(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *n : names)
        list << QStringLiteral("/pics/%1.bmp").arg(QLatin1String(n));
    return list;
}

// A desktop whose change fails with an exception, as a back end's error would travel.
class ThrowingWallpaper final : public DesktopWallpaper {
public:
    // Throws where a plain refusal would return false, so the error has to be caught further up.
    bool setWallpaper(const QString &) override { throw AppError(QStringLiteral("桌面拒绝了壁纸")); }
    QString name() const override { return QStringLiteral("throwing"); }
};

// Pictures that exist, as small bitmaps in the program folder, named as given.
QStringList realPictures(const TestHome &home, std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *n : names) {
        const QString path = home.file(QStringLiteral("%1.bmp").arg(QLatin1String(n)));
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(path, "BMP");
        list << path;
    }
    return list;
}

} // namespace

// Lets RemoteCommand be a test data column, which QtTest stores as a QVariant. It has to stand
// outside any namespace and before the first use of the type in a column.
Q_DECLARE_METATYPE(RemoteCommand)

class TstMain : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows show one rule: a full stop is added when the last character sorts above '.', which
    // is 0x2E.
    void errorBoxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Disk full" << "Disk full.";
        QTest::newRow("already a full stop") << "Done." << "Done.";
        // ')' is 0x29 and so below 0x2E: nothing is added. The digit '3' in the next row is 0x33
        // and gets its full stop.
        QTest::newRow("closing parenthesis is below the full stop")
            << "List index out of bounds (-1)" << "List index out of bounds (-1)";
        QTest::newRow("digit") << "Line: 3" << "Line: 3.";
        QTest::newRow("chinese") << QStringLiteral("保存失败") << QStringLiteral("保存失败.");
        // There is no last character to look at, and the text must not turn into a lone full stop.
        QTest::newRow("empty") << "" << "";
    }
    void errorBoxText()
    {
        QFETCH(QString, message);
        QTEST(gui::errorBoxText(message), "shown");
    }

    void startsAreCounted()
    {
        // Outside the loop on purpose: each pass builds a new window on the same folder, as a
        // restart of the program would.
        TestHome home;
        const QString greeting = QStringLiteral("提示|%1 已经在这里运行了。|10").arg(kTitle);
        for (int start = 1; start <= 3; ++start) {
            auto recording = std::make_unique<RecordingWallpaper>();
            // Reference and pointer are taken before the doubles are moved into the parts; they
            // stay usable because the window lives to the end of the pass.
            const RecordingWallpaper &desktop = *recording;
            auto balloons = std::make_unique<FakeBalloons>();
            FakeBalloons *shown = balloons.get();
            TrayWindowParts deps;
            deps.desktop = std::move(recording);
            deps.prompts = std::make_unique<FakePrompts>();
            deps.shell = std::make_unique<FakeShell>();
            deps.balloons = std::move(balloons);
            deps.withTrayIcon = false;
            TrayWindow main(home.settings(), std::move(deps));
            main.start();
            QCOMPARE(home.settings().runTimes(), start);
            // The greeting comes on starts one and two; on the third no balloon is shown at all.
            QCOMPARE(shown->shown, start <= 2 ? QStringList{greeting} : QStringList{});
            QCOMPARE(main.windowTitle(), kTitle);
            QVERIFY(main.isHidden());
            QVERIFY2(desktop.calls.isEmpty(), "nothing is applied at start");
            if (start == 1) {
                // With no list file yet the first start supplies five entries of its own. Later
                // starts have to leave an existing file alone.
                QCOMPARE(main.dialogContext().engine.picList().size(), 5);
                // A user's edit between starts is read, not overwritten.
                PictureListFile::writeListFile(home.file(QStringLiteral("PictureList.xml")), bmpList({"mine"}));
            } else {
                QCOMPARE(main.dialogContext().engine.picList(), bmpList({"mine"}));
            }
        }
    }

    void changeTimerUsesTheStoredInterval()
    {
        MainFixture f;
        // Set before the start, where the window reads it: one minute gives the 60000 ms checked
        // below.
        f.home.settings().setPicChangeIntervalMinutes(1);
        f.startWithList(bmpList({"a", "b"}));
        QCOMPARE(f.changeTimer().interval(), 60000);
        QVERIFY(f.changeTimer().isRunning());
        TrayWindowTestAccess::fireChangeTimer(*f.main);
        QCOMPARE(f.home.settings().currentIndex(), 1);
        // The tick moves the cursor from 0 to 1 even though the picture is missing; the balloon
        // names the entry it landed on.
        QCOMPARE(f.balloons->shown, QStringList{QStringLiteral("提示|图片 /pics/b.bmp 不存在。|10")});
    }

    // A tick of the change timer while the user is busy: held where a ticked box meets its
    // condition, and owed until the busy state says the condition ended.
    void tickWhileBusy_data()
    {
        QTest::addColumn<bool>("pauseFullScreen");
        QTest::addColumn<bool>("pauseBattery");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("battery");
        QTest::addColumn<bool>("held");
        QTest::newRow("full screen, box ticked") << true << false << true << false << true;
        // The battery box is ticked here while only full screen is on. Matching any ticked box
        // with any busy condition would wrongly hold the tick.
        QTest::newRow("full screen, box unticked") << false << true << true << false << false;
        QTest::newRow("on battery, box ticked") << false << true << false << true << true;
        QTest::newRow("on battery, box unticked") << true << false << false << true << false;
        QTest::newRow("both boxes, not busy") << true << true << false << false << false;
        QTest::newRow("both boxes, both busy") << true << true << true << true << true;
    }
    void tickWhileBusy()
    {
        QFETCH(bool, pauseFullScreen);
        QFETCH(bool, pauseBattery);
        QFETCH(bool, fullScreen);
        QFETCH(bool, battery);
        QFETCH(bool, held);
        // Declared before the fixture, so it is destroyed after the window, which was handed a
        // bare pointer to it.
        FakeBusyState busy;
        busy.fullScreen = fullScreen;
        busy.battery = battery;
        MainFixture f;
        f.home.settings().setPauseWhenFullScreen(pauseFullScreen);
        f.home.settings().setPauseOnBattery(pauseBattery);
        TrayWindowParts deps;
        deps.busy = &busy;
        f.startWithList(bmpList({"a", "b", "c"}), std::move(deps));
        // The whole list is compared, so the start must announce what to watch exactly once, full
        // screen first and battery second.
        QCOMPARE(busy.watched, (QList<std::pair<bool, bool>>{{pauseFullScreen, pauseBattery}}));

        TrayWindowTestAccess::fireChangeTimer(*f.main);
        // A held tick leaves the cursor at 0 and is noted as owed; any other tick steps to 1 at
        // once.
        QCOMPARE(f.home.settings().currentIndex(), held ? 0 : 1);
        QCOMPARE(busy.owed, held);
        QVERIFY(f.changeTimer().isRunning());   // the schedule goes on

        // Still busy: a word from the desktop changes nothing.
        Q_EMIT busy.changed();
        QCOMPARE(f.home.settings().currentIndex(), held ? 0 : 1);
        // Free: the owed change now, once.
        busy.set(false, false);
        // Both kinds of row meet here: the held change is made now, from 0 to 1, and one that was
        // not held must not be repeated.
        QCOMPARE(f.home.settings().currentIndex(), 1);
        QVERIFY(!busy.owed);
        // A second notice of being free finds nothing owed, so the cursor stays.
        busy.set(false, false);
        QCOMPARE(f.home.settings().currentIndex(), 1);
    }

    // The menu's "下一个" always works, and pays what the timer owed.
    void menuNextWhileBusy()
    {
        FakeBusyState busy;
        busy.fullScreen = true;
        busy.battery = true;
        MainFixture f;
        f.home.settings().setPauseWhenFullScreen(true);
        f.home.settings().setPauseOnBattery(true);
        TrayWindowParts deps;
        deps.busy = &busy;
        f.startWithList(bmpList({"a", "b", "c"}), std::move(deps));
        TrayWindowTestAccess::fireChangeTimer(*f.main);
        QCOMPARE(f.home.settings().currentIndex(), 0);
        // One step serves both the click and the owed tick: the cursor goes from 0 to 1, not to 2.
        f.item("nextItem").trigger();
        QCOMPARE(f.home.settings().currentIndex(), 1);
        QVERIFY(!busy.owed);
        // The end of the busy time would bring a second step if the click had left the debt
        // standing.
        busy.set(false, false);
        QCOMPARE(f.home.settings().currentIndex(), 1);
    }

    // A change owed when the boxes change: shown at once once nothing holds it; the boxes
    // decide what is watched. Switching the automatic change off drops what is owed.
    void owedChangeAndSettings_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("indexAfter");
        QTest::addColumn<bool>("owedAfter");
        QTest::newRow("box unticked and saved") << "untick" << 1 << false;
        // The battery condition still holds with its box ticked, so the change stays owed and
        // comes when the battery state ends.
        QTest::newRow("saved unchanged") << "save" << 0 << true;
        QTest::newRow("automatic change switched off") << "autoOff" << 0 << false;
    }
    void owedChangeAndSettings()
    {
        QFETCH(QString, action);
        QFETCH(int, indexAfter);
        QFETCH(bool, owedAfter);
        FakeBusyState busy;
        busy.battery = true;
        MainFixture f;
        f.home.settings().setPauseOnBattery(true);
        TrayWindowParts deps;
        deps.busy = &busy;
        f.startWithList(bmpList({"a", "b", "c"}), std::move(deps));
        TrayWindowTestAccess::fireChangeTimer(*f.main);
        QVERIFY(busy.owed);

        if (action == QLatin1String("autoOff")) {
            // Triggering the checkable item unticks it, which stops the automatic change.
            f.item("autoChangeItem").trigger();
        } else {
            if (action == QLatin1String("untick"))
                f.home.settings().setPauseOnBattery(false);
            // Comes after the new value is stored, because the window works from the stored boxes
            // when it is told.
            f.main->dialogContext().pauseSettingsChanged();
            // The full-screen box was never ticked, so the pair is false first; its second half
            // follows the battery box.
            QCOMPARE(busy.watched.last(), (std::pair{false, action != QLatin1String("untick")}));
        }
        QCOMPARE(f.home.settings().currentIndex(), indexAfter);
        QCOMPARE(busy.owed, owedAfter);
        // Off the battery: only a change still owed happens.
        busy.set(false, false);
        // Unticked, the change was already made and the cursor stays at 1; saved unchanged, it
        // goes from 0 to 1 here; switched off, nothing is owed and it stays at 0.
        QCOMPARE(f.home.settings().currentIndex(), action == QLatin1String("autoOff") ? 0 : 1);
    }

    void dialogsLearnWhetherFullScreenCanBeTold()
    {
        FakeBusyState busy;
        busy.canTell = false;
        MainFixture f;
        TrayWindowParts deps;
        deps.busy = &busy;
        f.start(std::move(deps));
        QVERIFY(!f.main->dialogContext().fullScreenDetectable);
        // Closing must withdraw the watch, or the busy state would go on reporting to a window
        // that is done.
        f.main->close();
        QCOMPARE(busy.watched.last(), (std::pair{false, false}));   // nothing watched once closed
    }

    void adTimerRunsTheCornerWindowsSchedule()
    {
        int ticks = 0;
        TrayWindowParts deps;
        deps.adTick = [&ticks] {
            // Fails on the second of three ticks, so there is a good tick before the failure and
            // one after it.
            if (++ticks == 2)
                throw AppError(QStringLiteral("no page"));
        };
        MainFixture f;
        f.startWithList({}, std::move(deps));
        const QTimer &timer = TrayWindowTestAccess::adTimer(*f.main);
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), 600000);   // every ten minutes
        for (int tick = 0; tick < 3; ++tick)
            TrayWindowTestAccess::fireAdTimer(*f.main);
        QCOMPARE(ticks, 3);
        // A failing tick ends in the error box; the next one comes all the same.
        QCOMPARE(f.prompts->errors, QStringList{kTitle + QStringLiteral("|no page.")});
        QVERIFY(timer.isActive());
    }

    void unreadableListLeavesAWorkingProgram()
    {
        MainFixture f;
        // Neither tag is closed, so the parser must fail.
        const QByteArray broken("<PicInfo><PicItem>");
        f.home.writeFile(QStringLiteral("PictureList.xml"), broken);
        // Marks this as a later start without writing a list: startWithList would replace the
        // broken file. The count then goes from 3 to 4, which shows that the start ran on past the
        // error.
        f.home.settings().setRunTimes(3);
        f.start();

        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY2(f.prompts->errors[0].startsWith(kTitle + QLatin1Char('|')), qPrintable(f.prompts->errors[0]));
        QVERIFY(TrayWindowTestAccess::hasEngine(*f.main));
        QVERIFY(f.engine().picList().isEmpty());
        // Compared byte for byte: saving the empty list held in memory would destroy a file the
        // user might still repair.
        QCOMPARE(f.home.readFile(QStringLiteral("PictureList.xml")), broken);
        QVERIFY(f.changeTimer().isRunning());
        QCOMPARE(f.home.settings().runTimes(), 4);

        // A repaired file and the reload call bring the list back.
        PictureListFile::writeListFile(f.home.file(QStringLiteral("PictureList.xml")), bmpList({"x", "y"}));
        f.main->reloadPictureList();
        f.item("nextItem").trigger();
        // The step goes from the first entry, x, to the second, y, so the cursor was at 0 after
        // the reload.
        QCOMPARE(f.engine().currentFileName(), QStringLiteral("/pics/y.bmp"));
    }

    void menuCaptions()
    {
        MainFixture f;
        f.startWithList({});
        QStringList captions;
        // Separators are written as "-", so one comparison covers both the order and the grouping
        // of the menu.
        for (QAction *a : TrayWindowTestAccess::menu(*f.main).actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(captions, (QStringList{"-", "自动更换壁纸(&U)", "上一个", "下一个", "文件与路径", "-",
                                        "图片设置(&P)", "系统设置(&S)", "-", "关于(&A)", "退出程序(&X)"}));
        QStringList sub;
        for (QAction *a : f.item("filesItem").menu()->actions())
            sub << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(sub, (QStringList{"在列表中移除当前图片", "-", "打开程序所在路径", "打开当前图片所在路径"}));
        QVERIFY(f.item("autoChangeItem").isChecked());
        for (const char *name : {"previousItem", "nextItem", "pictureSettingsItem", "systemSettingsItem", "aboutItem", "exitItem"})
            QVERIFY2(!f.item(name).icon().isNull(), name);
    }

    void automaticChangeOnAndOff()
    {
        MainFixture f;
        f.startWithList(bmpList({"a", "b", "c"}));
        f.item("autoChangeItem").trigger();
        QVERIFY(!f.item("autoChangeItem").isChecked());
        QVERIFY(!f.changeTimer().isRunning());
        f.item("nextItem").trigger();   // stepping by hand still works
        QCOMPARE(f.home.settings().currentIndex(), 1);
        f.item("previousItem").trigger();
        f.item("previousItem").trigger();
        // Two steps back from 1 go to 0 and then wrap to 2, the last of three entries.
        QCOMPARE(f.home.settings().currentIndex(), 2);
        f.item("autoChangeItem").trigger();
        QVERIFY(f.changeTimer().isRunning());
        // The default interval is an hour, 3600000 ms. The five seconds of slack allow for a slow
        // machine while still telling a fresh countdown from a resumed one.
        QVERIFY(f.changeTimer().remainingTime() > 3600000 - 5000);   // a full interval again
    }

    void removeAfterAsking_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("tickWhileAsking");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("applied");
        const QStringList abcd = bmpList({"A", "B", "C", "D"});
        // Without B the list is A, C, D. The picture applied is D at index 2, not C, which moved
        // up into index 1.
        QTest::newRow("yes") << true << false << QStringList{abcd[0], abcd[2], abcd[3]} << abcd[3];
        QTest::newRow("no") << false << false << abcd << QString();
        // The tick moves the cursor to C while the question about B is open. The answer still has
        // to remove B, the picture named in the question, and not the one now current.
        QTest::newRow("yes after a tick moved the cursor")
            << true << true << QStringList{abcd[0], abcd[2], abcd[3]} << abcd[3];
    }
    void removeAfterAsking()
    {
        QFETCH(bool, answer);
        QFETCH(bool, tickWhileAsking);
        QFETCH(QStringList, after);
        QFETCH(QString, applied);
        MainFixture f;
        f.startWithList(bmpList({"A", "B", "C", "D"}));
        // Makes B current, so it is the picture the remove item asks about.
        f.home.settings().setCurrentIndex(1);
        f.prompts->answer = answer;
        // Runs inside the question, as a timer does while a message box spins its event loop.
        if (tickWhileAsking)
            f.prompts->whileAsking = [&f] { TrayWindowTestAccess::fireChangeTimer(*f.main); };
        f.balloons->shown.clear();

        f.item("removeItem").trigger();
        QCOMPARE(f.prompts->questions, QStringList{QStringLiteral("提示|确定删除 /pics/B.bmp 吗？")});
        QCOMPARE(f.engine().picList(), after);
        QCOMPARE(PictureListFile::readListFile(f.home.file(QStringLiteral("PictureList.xml"))), after);
        // Checks the last balloon because in the tick row the tick has already shown one for C.
        if (!applied.isEmpty())
            QVERIFY(f.balloons->shown.last().contains(applied));
        else
            QVERIFY(f.balloons->shown.isEmpty());
    }

    void emptyListCommandsShowTheIndexError()
    {
        MainFixture f;
        f.startWithList({});
        f.item("removeItem").trigger();
        f.item("pictureFolderItem").trigger();
        // With no entries the current index is -1, and both commands fail on it before they ask a
        // question or open a folder.
        const QString error = kTitle + QStringLiteral("|List index out of bounds (-1)");
        QCOMPARE(f.prompts->errors, (QStringList{error, error}));
        QVERIFY(f.prompts->questions.isEmpty());
        QVERIFY(f.shell->opened.isEmpty());
    }

    void openFolders()
    {
        MainFixture f;
        // The second entry as the first-start list and every list written on Windows has them.
        f.startWithList({QStringLiteral("/home/u/壁纸 集/a.jpg"), QStringLiteral("C:\\图片\\b.jpg")});
        f.item("programFolderItem").trigger();
        f.item("pictureFolderItem").trigger();
        f.item("nextItem").trigger();
        f.item("pictureFolderItem").trigger();
        // The separator at the end is part of the folder. The Windows entry keeps its backslashes
        // and is not turned into a Linux path.
        QCOMPARE(f.shell->opened, (QStringList{f.home.appPath(), QStringLiteral("/home/u/壁纸 集/"),
                                               QStringLiteral("C:\\图片\\")}));
    }

    void folderOf_data()
    {
        using Rules = TrayWindow::PathRules;
        QTest::addColumn<Rules>("rules");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        for (const Rules rules : {Rules::Windows, Rules::Linux}) {
            const char *on = rules == Rules::Windows ? "windows" : "linux";
            // Registers one case under the current system's name; the loop runs it for both, so
            // the same expected folder holds under either rule set.
            const auto row = [&](const char *name, const QString &path, const QString &folder) {
                QTest::addRow("%s: %s", on, name) << rules << path << folder;
            };
            // Lists written on Windows give the same folder on both systems.
            row("backslashes", QStringLiteral("C:\\图片\\夏天\\a.jpg"), QStringLiteral("C:\\图片\\夏天\\"));
            row("drive root", QStringLiteral("C:\\a.jpg"), QStringLiteral("C:\\"));
            // The colon after a single drive letter ends the folder part even with no separator,
            // so "C:b.jpg" gives "C:".
            row("drive without a separator", QStringLiteral("C:b.jpg"), QStringLiteral("C:"));
            row("slashes after a drive", QStringLiteral("D:/pics/a.jpg"), QStringLiteral("D:/pics/"));
            // With mixed separators the last one of either kind makes the cut, and the ones before
            // it stay as written.
            row("both kinds, a slash last", QStringLiteral("C:\\pics/sub/a.jpg"), QStringLiteral("C:\\pics/sub/"));
            row("both kinds, a backslash last", QStringLiteral("C:/pics\\sub\\a.jpg"), QStringLiteral("C:/pics\\sub\\"));
            row("network share", QStringLiteral("\\\\server\\share\\a.jpg"), QStringLiteral("\\\\server\\share\\"));
            row("plain Linux path", QStringLiteral("/home/u/壁纸/a.jpg"), QStringLiteral("/home/u/壁纸/"));
            row("bare name", QStringLiteral("a.jpg"), QString());
            row("empty", QString(), QString());
            // The colon stands after two letters, so it marks no drive; the text is a bare name
            // and has no folder.
            row("not a drive: a colon later", QStringLiteral("ab:c.jpg"), QString());
        }
        // A Linux file name may hold a backslash: it is no separator in a Linux path.
        QTest::addRow("linux: backslash in a file name") << Rules::Linux << QStringLiteral("/home/u/a\\b.jpg")
                                                         << QStringLiteral("/home/u/");
        // Windows rules treat the backslash as a separator even in a path starting with a slash,
        // so the cut comes after "a\" and not before it.
        QTest::addRow("windows: the same path") << Rules::Windows << QStringLiteral("/home/u/a\\b.jpg")
                                                << QStringLiteral("/home/u/a\\");
    }
    void folderOf()
    {
        QFETCH(TrayWindow::PathRules, rules);
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(TrayWindow::folderOf(path, rules), folder);
    }

    void dialogsAreReleasedAfterTheirModalLoop()
    {
        // Turns null when the dialog is destroyed, which is how the test sees the release without
        // owning the dialog.
        QPointer<QDialog> made;
        QWidget *owner = nullptr;
        TrayWindowParts deps;
        deps.aboutDialog = [&](const DialogContext &, QWidget *o) {
            owner = o;
            auto dialog = std::make_unique<QDialog>(o);
            made = dialog.get();
            // Queued now and delivered once the dialog's modal loop runs. Without it the trigger
            // below would not return.
            QTimer::singleShot(0, dialog.get(), &QDialog::accept);
            return dialog;
        };
        // The explicit return type is needed because the body only throws and gives the compiler
        // nothing to deduce a unique_ptr from.
        deps.pictureListDialog = [](const DialogContext &, QWidget *) -> std::unique_ptr<QDialog> { throw AppError(QStringLiteral("cannot build")); };
        MainFixture f;
        f.startWithList({}, std::move(deps));
        f.item("aboutItem").trigger();
        QCOMPARE(owner, f.main.get());
        // Checked right after the trigger returns, so the dialog must be gone by then and not wait
        // for a later deletion.
        QVERIFY(made.isNull());
        f.item("pictureSettingsItem").trigger();
        QCOMPARE(f.prompts->errors, QStringList{kTitle + QStringLiteral("|cannot build.")});
        f.item("systemSettingsItem").trigger();   // no dialog yet: nothing happens
    }

    // The command line's steps do what the menu's do, but answer: the failure's text instead
    // of an error box, a notice during the step as a failure (its balloon still shown).
    void stepCommands_data()
    {
        QTest::addColumn<RemoteCommand>("command");
        QTest::addColumn<QString>("missing");        // a picture of the list to delete first
        QTest::addColumn<bool>("emptyList");
        QTest::addColumn<bool>("throwingDesktop");
        QTest::addColumn<int>("index");              // the cursor afterwards
        QTest::addColumn<QString>("failurePart");    // empty: done
        QTest::newRow("next") << RemoteCommand::Next << "" << false << false << 1 << "";
        // From the first entry, index 0, a step back lands on 2, the last of three.
        QTest::newRow("previous wraps") << RemoteCommand::Previous << "" << false << false << 2 << "";
        // The cursor moves to 1 all the same, so the next step goes past the missing picture and
        // does not try it again.
        QTest::newRow("next onto a missing picture")
            << RemoteCommand::Next << "b" << false << false << 1 << QStringLiteral("b.bmp 不存在。");
        QTest::newRow("previous onto a missing picture")
            << RemoteCommand::Previous << "c" << false << false << 2 << QStringLiteral("c.bmp 不存在。");
        QTest::newRow("empty list") << RemoteCommand::Next << "" << true << false << 0 << QStringLiteral("图片列表是空的");
        // The failure comes after the move: the cursor is at 1 although the desktop never took the
        // picture.
        QTest::newRow("desktop throws") << RemoteCommand::Next << "" << false << true << 1 << QStringLiteral("桌面拒绝了壁纸");
    }
    void stepCommands()
    {
        QFETCH(RemoteCommand, command);
        QFETCH(QString, missing);
        QFETCH(bool, emptyList);
        QFETCH(bool, throwingDesktop);
        QFETCH(QString, failurePart);
        MainFixture f;
        // Files that really exist, so a step gets as far as the desktop; the invented paths of
        // bmpList would stop at the missing file.
        QStringList list = realPictures(f.home, {"a", "b", "c"});
        if (emptyList)
            list.clear();
        TrayWindowParts parts;
        if (throwingDesktop)
            parts.desktop = std::make_unique<ThrowingWallpaper>();
        f.startWithList(list, std::move(parts));
        // Deleted after the start, so the list still names the picture and the step itself finds
        // it gone.
        if (!missing.isEmpty())
            QFile::remove(f.home.file(missing + QStringLiteral(".bmp")));

        const QString failure = f.main->runCommand(command);
        if (failurePart.isEmpty())
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        else
            QVERIFY2(failure.contains(failurePart), qPrintable(failure));
        QTEST(static_cast<int>(f.home.settings().currentIndex()), "index");
        QVERIFY2(f.prompts->errors.isEmpty(), qPrintable(f.prompts->errors.join(u'\n')));
        // The returned text must be exactly the balloon's text, so the command line and the screen
        // tell the same story.
        if (!missing.isEmpty())
            QCOMPARE(f.balloons->shown, QStringList{QStringLiteral("提示|") + failure + QStringLiteral("|10")});
        // The recording desktop pointer is null when the throwing one is used, so that case has to
        // stay out of this check.
        if (failurePart.isEmpty() && !throwingDesktop)
            QCOMPARE(f.desktop->calls.size(), 1);

        // The next step by the menu still shows its notices as balloons alone.
        f.balloons->shown.clear();
        f.item("nextItem").trigger();
        // A step by menu reports an exception in an error box, so the empty list and the throwing
        // desktop may add one. A missing picture must not: it stays a balloon.
        QVERIFY(f.prompts->errors.size() <= (emptyList || throwingDesktop ? 1 : 0));
    }

    // --pause and --resume set the item's check mark and the timer as unticking and ticking
    // it do; --toggle-pause is a click on it.
    void pauseCommands()
    {
        MainFixture f;
        f.startWithList(realPictures(f.home, {"a", "b"}));
        QAction &item = f.item("autoChangeItem");
        LongTimer &timer = f.changeTimer();

        QVERIFY(f.main->runCommand(RemoteCommand::Pause).isEmpty());
        QVERIFY(!item.isChecked());
        QVERIFY(!timer.isRunning());
        // Pausing twice leaves it paused; a mere toggle would switch it back on here.
        QVERIFY(f.main->runCommand(RemoteCommand::Pause).isEmpty());
        QVERIFY(!item.isChecked());
        QVERIFY(!timer.isRunning());

        QVERIFY(f.main->runCommand(RemoteCommand::Resume).isEmpty());
        QVERIFY(item.isChecked());
        QVERIFY(timer.isRunning());
        QVERIFY(timer.remainingTime() > 3600000 - 5000);   // a full interval, as ticking gives
        // Resuming a running timer leaves its countdown alone.
        const qint64 before = timer.remainingTime();
        // Lets the countdown run down measurably. If resuming restarted the timer, the time left
        // would jump back to the full interval and exceed the value taken before.
        QTest::qWait(50);
        QVERIFY(f.main->runCommand(RemoteCommand::Resume).isEmpty());
        QVERIFY(timer.remainingTime() < before);

        QVERIFY(f.main->runCommand(RemoteCommand::TogglePause).isEmpty());
        QVERIFY(!item.isChecked());
        QVERIFY(!timer.isRunning());
        // The second toggle restores the running state, so the command follows the present check
        // mark and not a fixed direction.
        QVERIFY(f.main->runCommand(RemoteCommand::TogglePause).isEmpty());
        QVERIFY(item.isChecked());
        QVERIFY(timer.isRunning());
        QCOMPARE(f.home.settings().currentIndex(), 0);   // none of them steps the list
        QVERIFY(f.desktop->calls.isEmpty());
    }

    void exitReleasesTheEngine()
    {
        MainFixture f;
        f.startWithList(bmpList({"a"}));
        f.item("exitItem").trigger();
        // The window object still exists after the exit item; its engine is gone, so whatever
        // arrives later has to cope without one.
        QVERIFY(!TrayWindowTestAccess::hasEngine(*f.main));
        QVERIFY(!f.changeTimer().isRunning());
        QVERIFY(!f.main->runCommand(RemoteCommand::Next).isEmpty());   // answered, not a crash
    }
};

// The windows and dialogs here are widgets and need a full QApplication, which the guiless variant
// does not create.
QTEST_MAIN(TstMain)
#include "tst_traywindow.moc"
