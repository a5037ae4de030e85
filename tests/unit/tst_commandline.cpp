// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as users type it: what each starts or sends, what is a usage error rather
// than a second start, and Qt's own options passing through to a plain start.

#include "app/CommandLine.h"

#include <QtTest>

// Feeds argument lists to CommandLine::parse() and checks the action, the command to send and the
// usage error, then checks the texts for help, version and errors. The action decides which other
// columns count: the command is compared only for Send and errorPart only for UsageError. The
// declarations let both enums be columns of the test table.
Q_DECLARE_METATYPE(CommandLine::Action)
Q_DECLARE_METATYPE(RemoteCommand)

class TstCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row must fill all four columns, so rows that send nothing carry C::Next as a filler
    // that parse() never compares.
    void parse_data()
    {
        using A = CommandLine::Action;
        using C = RemoteCommand;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<A>("action");
        QTest::addColumn<C>("command");
        QTest::addColumn<QString>("errorPart");   // a piece of the usage error's text

        // The lists leave out the program's name, so a start without arguments is an empty list.
        QTest::newRow("nothing starts") << QStringList{} << A::Start << C::Next << "";
        QTest::newRow("next") << QStringList{"--next"} << A::Send << C::Next << "";
        QTest::newRow("previous") << QStringList{"--previous"} << A::Send << C::Previous << "";
        QTest::newRow("pause") << QStringList{"--pause"} << A::Send << C::Pause << "";
        QTest::newRow("resume") << QStringList{"--resume"} << A::Send << C::Resume << "";
        QTest::newRow("toggle") << QStringList{"--toggle-pause"} << A::Send << C::TogglePause << "";
        QTest::newRow("help") << QStringList{"--help"} << A::Help << C::Next << "";
        QTest::newRow("version") << QStringList{"--version"} << A::Version << C::Next << "";

        // Qt's options, as tests and session managers pass them, keep a plain start working.
        QTest::newRow("qt platform value") << QStringList{"-platform", "offscreen"} << A::Start << C::Next << "";
        QTest::newRow("qt style =value") << QStringList{"-style=fusion"} << A::Start << C::Next << "";
        // --platform takes xcb as its value while --reverse takes none; were xcb left over, it
        // would be a bare word and a usage error.
        QTest::newRow("qt two dashes") << QStringList{"--platform", "xcb", "--reverse"} << A::Start << C::Next << "";
        QTest::newRow("qt session restore") << QStringList{"-session", "1234_5"} << A::Start << C::Next << "";
        // A value that looks like one of ours is Qt's value, not a command.
        QTest::newRow("qt value like an option") << QStringList{"-title", "--next"} << A::Start << C::Next << "";
        // Once -platform has taken offscreen, --next is the only argument left, so the command is
        // still sent.
        QTest::newRow("command beside qt option")
            << QStringList{"-platform", "offscreen", "--next"} << A::Send << C::Next << "";

        QTest::newRow("unknown long") << QStringList{"--nxt"} << A::UsageError << C::Next << "--nxt";
        QTest::newRow("our option with one dash") << QStringList{"-next"} << A::UsageError << C::Next << "-next";
        // The error names the second command, since the first is fine until another follows it.
        QTest::newRow("two commands") << QStringList{"--next", "--pause"} << A::UsageError << C::Next << "--pause";
        QTest::newRow("same command twice") << QStringList{"--next", "--next"} << A::UsageError << C::Next << "--next";
        // Help counts as a command here, so it does not win over what stands beside it.
        QTest::newRow("help beside a command") << QStringList{"--help", "--next"} << A::UsageError << C::Next << "--next";
        // The expected piece stops before "=3", so the test does not fix whether the message
        // repeats the value.
        QTest::newRow("argument to an option") << QStringList{"--next=3"} << A::UsageError << C::Next << "--next";
        QTest::newRow("empty argument to an option") << QStringList{"--version="} << A::UsageError << C::Next << "--version";
        QTest::newRow("word after a command") << QStringList{"--next", "3"} << A::UsageError << C::Next << "3";
        QTest::newRow("bare word") << QStringList{"picture.jpg"} << A::UsageError << C::Next << "picture.jpg";
        // The option stands last, so no argument is left for it to take as its value.
        QTest::newRow("qt option missing its value")
            << QStringList{"-platform"} << A::UsageError << C::Next << "-platform";
        QTest::newRow("lone double dash") << QStringList{"--"} << A::UsageError << C::Next << "--";
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Action, action);
        QFETCH(QString, errorPart);
        const CommandLine line = CommandLine::parse(arguments);
        QCOMPARE(line.action, action);
        // QTEST fetches the "command" column itself, which is why there is no QFETCH for it above.
        if (action == CommandLine::Action::Send)
            QTEST(line.command, "command");
        // contains() is true for an empty string, so a usage error row needs a non-empty errorPart
        // to check anything. The other actions must leave the error empty.
        if (action == CommandLine::Action::UsageError)
            QVERIFY2(line.error.contains(errorPart), qPrintable(line.error));
        else
            QVERIFY2(line.error.isEmpty(), qPrintable(line.error));
    }

    // Help names every option parse() takes; version and the usage error have GNU's form.
    void texts()
    {
        const QString help = CommandLine::helpText();
        QVERIFY(help.startsWith(QStringLiteral("用法：lumiva-wallpaper")));
        // The list is kept by hand: an option added to parse() is checked against the help only
        // once it is added here too.
        for (const char *option : {"--next", "--previous", "--pause", "--resume", "--toggle-pause", "--help", "--version"}) {
            QVERIFY2(help.contains(QLatin1String(option)), option);
            QVERIFY2(CommandLine::parse({QLatin1String(option)}).action != CommandLine::Action::UsageError, option);
        }
        QVERIFY(help.endsWith(QLatin1Char('\n')));

        const QStringList version = CommandLine::versionText().split(QLatin1Char('\n'));
        // The version is joined to the name at compile time, so LUMIVA_VERSION must be a string
        // literal.
        QCOMPARE(version.first(), QStringLiteral("lumiva-wallpaper " LUMIVA_VERSION));
        // More than two pieces means at least two line breaks, so the version line cannot stand
        // alone.
        QVERIFY(version.size() > 2);
        QVERIFY(CommandLine::versionText().contains(QLatin1String("GPL")));

        const QString error = CommandLine::usageErrorText(QStringLiteral("X"));
        QVERIFY(error.startsWith(QStringLiteral("lumiva-wallpaper: X\n")));
        QVERIFY(error.contains(QLatin1String("--help")));
    }
};

// No application object is made; these tests must not come to need one.
QTEST_APPLESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
