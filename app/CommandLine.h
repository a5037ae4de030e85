// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's command line, read before any application object exists: --help works without
// a display, and a command goes to the running copy without a GUI connection. One table holds
// the program's own options; Qt's (-platform, -style, ...) pass through to a plain start.

#include "base/RemoteCommand.h"

#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action {
        Start,        // the tray program (Qt's options only, or none)
        Help,
        Version,
        Send,         // command, to the running copy
        UsageError,   // error says what was wrong
    };

    Action action = Action::Start;
    RemoteCommand command = RemoteCommand::Next;
    QString error;

    // arguments: without the program's own name.
    static CommandLine parse(const QStringList &arguments);

    static QString helpText();
    static QString versionText();
    // What a usage error prints: the error and where help is.
    static QString usageErrorText(const QString &error);
};
