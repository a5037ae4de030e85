// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The requests another process may make of the running copy (the command line's --next and
// the like), and what it hears back. The names are data: command-line options, D-Bus method
// names and the words a Windows client sends stay exactly as they are.

#include <QString>
#include <optional>

enum class RemoteCommand { Next, Previous, Pause, Resume, TogglePause };

struct RemoteCommandName {
    RemoteCommand command;
    const char *option;   // on the command line
    const char *method;   // the D-Bus method, also the word sent to the Windows window
};

inline constexpr RemoteCommandName kRemoteCommandNames[] = {
    {RemoteCommand::Next, "--next", "Next"},
    {RemoteCommand::Previous, "--previous", "Previous"},
    {RemoteCommand::Pause, "--pause", "Pause"},
    {RemoteCommand::Resume, "--resume", "Resume"},
    {RemoteCommand::TogglePause, "--toggle-pause", "TogglePause"},
};

inline const char *remoteMethodName(RemoteCommand command)
{
    for (const RemoteCommandName &name : kRemoteCommandNames) {
        if (name.command == command)
            return name.method;
    }
    return "";
}

inline std::optional<RemoteCommand> remoteCommandForMethod(const QString &method)
{
    for (const RemoteCommandName &name : kRemoteCommandNames) {
        if (method == QLatin1String(name.method))
            return name.command;
    }
    return std::nullopt;
}

// The values are the command line's exit statuses.
enum class RemoteStatus {
    Done = 0,
    Failed = 1,    // the running copy could not do it; message says why
    NoCopy = 3,    // no copy runs in this session, or it did not answer in time
};

struct RemoteReply {
    RemoteStatus status = RemoteStatus::Done;
    QString message;
};
