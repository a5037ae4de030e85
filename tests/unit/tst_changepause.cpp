// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ChangePause.h"

#include <QtTest>

// Runs decideChange() over a full truth table: four triggers times sixteen mixes of two conditions
// and two settings, 64 rows. decision_data() stores the flags with the expected answer, and
// decision() packs them into the two structs and compares. The metatype declaration lets
// ChangeTrigger be a column of the table.
Q_DECLARE_METATYPE(ChangeTrigger)

class TstChangePause : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every trigger against every condition and every setting.
    void decision_data()
    {
        QTest::addColumn<ChangeTrigger>("trigger");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("battery");
        QTest::addColumn<bool>("pauseFullScreen");
        QTest::addColumn<bool>("pauseBattery");
        QTest::addColumn<bool>("held");
        const std::pair<ChangeTrigger, const char *> triggers[] = {{ChangeTrigger::Timer, "timer"},
                                                                   {ChangeTrigger::Menu, "menu"},
                                                                   {ChangeTrigger::CommandLine, "command"},
                                                                   {ChangeTrigger::Hotkey, "hotkey"}};
        for (const auto &[trigger, name] : triggers) {
            // Each of the four low bits is one flag, so 0 to 15 gives every mix once. With bits =
            // 5, fullScreen and pauseFullScreen are true and a timer change is held.
            for (int bits = 0; bits < 16; ++bits) {
                const bool fullScreen = bits & 1, battery = bits & 2, pauseFullScreen = bits & 4,
                           pauseBattery = bits & 8;
                // Written out rather than computed the way the code does it.
                bool held = false;
                // Each condition counts only with its own setting: bits = 9 is full screen with
                // only the battery box ticked, so even the timer's change goes ahead.
                if (trigger == ChangeTrigger::Timer) {
                    if (fullScreen && pauseFullScreen)
                        held = true;
                    if (battery && pauseBattery)
                        held = true;
                }
                QTest::addRow("%s full=%d battery=%d box-full=%d box-battery=%d", name, fullScreen, battery,
                              pauseFullScreen, pauseBattery)
                    << trigger << fullScreen << battery << pauseFullScreen << pauseBattery << held;
            }
        }
    }
    void decision()
    {
        QFETCH(ChangeTrigger, trigger);
        QFETCH(bool, fullScreen);
        QFETCH(bool, battery);
        QFETCH(bool, pauseFullScreen);
        QFETCH(bool, pauseBattery);
        QFETCH(bool, held);
        // Both structs are filled by position from bools, so a swapped pair would still compile.
        const BusyConditions conditions{fullScreen, battery};
        const PauseSettings settings{pauseFullScreen, pauseBattery};
        QCOMPARE(decideChange(trigger, conditions, settings),
                 held ? ChangeDecision::HoldAndOwe : ChangeDecision::ChangeNow);
    }
};

QTEST_GUILESS_MAIN(TstChangePause)
#include "tst_changepause.moc"
