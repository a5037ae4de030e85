// SPDX-License-Identifier: GPL-3.0-or-later
// The tray window's global key of "下一个", on a stand-in for the platform's key: the stored
// key held at start, a key another program holds told once in a balloon, a press stepping on
// as the menu item does, the settings dialog's way to change the key, and letting go at exit.

#include "gui/TrayWindow.h"
#include "core/Config.h"
#include "core/PictureListFile.h"
#include "core/WallpaperEngine.h"
#include "platform/GlobalHotkey.h"
#include "tests/support/FakeServices.h"
#include "tests/support/RecordingWallpaper.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TrayWindowTestAccess.h"

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QtTest>

namespace {

// Answers every key with the same result and records what it was asked.
class FakeHotkey final : public GlobalHotkey {
public:
    FakeHotkey(bool supported, HotkeyResult answer) : m_supported(supported), m_answer(answer) {}

    bool isSupported() const override { return m_supported; }
    HotkeyResult setKey(const QString &key) override
    {
        asked << key;
        return key.isEmpty() ? HotkeyResult::Cleared : m_answer;
    }
    void press() { Q_EMIT activated(); }

    QStringList asked;

private:
    bool m_supported;
    HotkeyResult m_answer;
};

struct HotkeyFixture {
    TestHome home;
    FakeHotkey *hotkey = nullptr;
    FakeBalloons *balloons = nullptr;
    RecordingWallpaper *desktop = nullptr;
    std::unique_ptr<TrayWindow> main;

    void start(const QString &storedKey, bool supported, HotkeyResult answer, TrayWindowParts parts = {})
    {
        home.settings().setRunTimes(5);   // no first-start greeting among the balloons
        if (!storedKey.isEmpty())
            home.settings().setNextPictureHotkey(storedKey);
        QStringList pictures;
        for (const char *name : {"a.bmp", "b.bmp", "c.bmp"}) {
            pictures << home.file(QLatin1String(name));
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::red);
            QVERIFY(picture.save(pictures.last(), "BMP"));
        }
        PictureListFile::writeListFile(home.file(QStringLiteral("PictureList.xml")), pictures);
        auto h = std::make_unique<FakeHotkey>(supported, answer);
        auto b = std::make_unique<FakeBalloons>();
        auto d = std::make_unique<RecordingWallpaper>();
        hotkey = h.get();
        balloons = b.get();
        desktop = d.get();
        parts.nextPictureHotkey = std::move(h);
        parts.balloons = std::move(b);
        parts.desktop = std::move(d);
        parts.prompts = std::make_unique<FakePrompts>();
        parts.shell = std::make_unique<FakeShell>();
        parts.withTrayIcon = false;
        main = std::make_unique<TrayWindow>(home.settings(), std::move(parts));
        main->start();
    }
    qint32 cursor() { return main->dialogContext().engine.currentPictureIndex(); }
};

} // namespace

class TstNextPictureHotkey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void heldAtStart_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<HotkeyResult>("answer");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("balloons");

        const QStringList key{QStringLiteral("Ctrl+Alt+N")};
        const QStringList none;
        QTest::newRow("held") << "Ctrl+Alt+N" << true << HotkeyResult::Registered << key << none;
        QTest::newRow("taken") << "Ctrl+Alt+N" << true << HotkeyResult::Taken << key
                               << QStringList{QStringLiteral("提示|快捷键 Ctrl+Alt+N 已被其他程序占用，"
                                                             "“下一个”的快捷键现在不能用。|10")};
        QTest::newRow("refused as a key") << "Ctrl+Alt+N" << true << HotkeyResult::Invalid << key << none;
        QTest::newRow("none stored") << "" << true << HotkeyResult::Registered << none << none;
        QTest::newRow("desktop without keys") << "Ctrl+Alt+N" << false << HotkeyResult::Unsupported << none << none;
    }
    void heldAtStart()
    {
        QFETCH(QString, stored);
        QFETCH(bool, supported);
        QFETCH(HotkeyResult, answer);
        HotkeyFixture f;
        f.start(stored, supported, answer);
        QTEST(f.hotkey->asked, "asked");
        QTEST(f.balloons->shown, "balloons");
    }

    void pressSteps_data()
    {
        QTest::addColumn<bool>("autoChange");
        QTest::newRow("automatic change on") << true;
        QTest::newRow("automatic change off") << false;
    }
    // As "下一个" does, also with the automatic change unticked.
    void pressSteps()
    {
        QFETCH(bool, autoChange);
        HotkeyFixture f;
        f.start(QStringLiteral("Ctrl+Alt+N"), true, HotkeyResult::Registered);
        if (!autoChange)
            TrayWindowTestAccess::item(*f.main, "autoChangeItem").trigger();
        QCOMPARE(f.cursor(), 0);
        f.hotkey->press();
        QCOMPARE(f.cursor(), 1);
        QCOMPARE(f.desktop->calls.size(), 1);
        QCOMPARE(f.home.settings().currentIndex(), 1);
        f.hotkey->press();
        QCOMPARE(f.cursor(), 2);
    }

    // While a dialog of the program is open the key does nothing, as the menu cannot be
    // reached then either; after exit it lets go of the key.
    void notDuringADialogNorAfterExit()
    {
        HotkeyFixture f;
        TrayWindowParts parts;
        FakeHotkey **hotkey = &f.hotkey;
        parts.aboutDialog = [hotkey](const DialogContext &, QWidget *owner) {
            auto dialog = std::make_unique<QDialog>(owner);
            QDialog *shown = dialog.get();
            QTimer::singleShot(0, shown, [hotkey, shown] {
                (*hotkey)->press();
                shown->accept();
            });
            return dialog;
        };
        f.start(QStringLiteral("Ctrl+Alt+N"), true, HotkeyResult::Registered, std::move(parts));
        TrayWindowTestAccess::item(*f.main, "aboutItem").trigger();
        QCOMPARE(f.cursor(), 0);
        QVERIFY(f.desktop->calls.isEmpty());

        TrayWindowTestAccess::item(*f.main, "exitItem").trigger();
        QCOMPARE(f.hotkey->asked.last(), QString());
        f.hotkey->press();   // a press already on its way: no engine to step
        QVERIFY(f.desktop->calls.isEmpty());
    }

    // The settings dialog hands its key to the platform's and gets the answer; no balloon.
    void dialogChangesTheKey()
    {
        HotkeyFixture f;
        f.start(QString(), true, HotkeyResult::Taken);
        const DialogContext context = f.main->dialogContext();
        QVERIFY(context.setNextPictureHotkey);
        QCOMPARE(context.setNextPictureHotkey(QStringLiteral("Ctrl+Alt+M")), HotkeyResult::Taken);
        QCOMPARE(context.setNextPictureHotkey(QString()), HotkeyResult::Cleared);
        QCOMPARE(f.hotkey->asked, (QStringList{QStringLiteral("Ctrl+Alt+M"), QString()}));
        QVERIFY(f.balloons->shown.isEmpty());
    }

    // The settings dialog's key field can record the key held so far: it is let go of while
    // the dialog is open, and what the settings then say is held afterwards, without a balloon.
    void letGoWhileTheSettingsDialogIsOpen_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<HotkeyResult>("answer");
        QTest::newRow("unchanged") << "" << HotkeyResult::Registered;
        QTest::newRow("changed") << "Ctrl+Alt+M" << HotkeyResult::Registered;
        QTest::newRow("taken") << "" << HotkeyResult::Taken;
    }
    void letGoWhileTheSettingsDialogIsOpen()
    {
        QFETCH(QString, chosen);
        QFETCH(HotkeyResult, answer);
        HotkeyFixture f;
        TrayWindowParts parts;
        QStringList askedDuringTheDialog;
        parts.systemSettingsDialog = [&f, &askedDuringTheDialog, chosen](const DialogContext &context, QWidget *owner) {
            askedDuringTheDialog = f.hotkey->asked;
            if (!chosen.isEmpty())
                context.settings.setNextPictureHotkey(chosen);
            auto dialog = std::make_unique<QDialog>(owner);
            QTimer::singleShot(0, dialog.get(), &QDialog::accept);
            return dialog;
        };
        f.start(QStringLiteral("Ctrl+Alt+N"), true, answer, std::move(parts));
        const QStringList balloons = f.balloons->shown;
        TrayWindowTestAccess::item(*f.main, "systemSettingsItem").trigger();
        QCOMPARE(askedDuringTheDialog, (QStringList{QStringLiteral("Ctrl+Alt+N"), QString()}));
        QCOMPARE(f.hotkey->asked.last(), chosen.isEmpty() ? QStringLiteral("Ctrl+Alt+N") : chosen);
        QCOMPARE(f.balloons->shown, balloons);
    }

    void dialogGetsNothingWithoutKeys()
    {
        HotkeyFixture f;
        f.start(QString(), false, HotkeyResult::Unsupported);
        QVERIFY(!f.main->dialogContext().setNextPictureHotkey);
    }
};

QTEST_MAIN(TstNextPictureHotkey)
#include "tst_nextpicturehotkey.moc"
