// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test doubles for the tray window's services: answers questions, records what was shown.

#include "gui/Services.h"

#include <QStringList>
#include <functional>

class FakePrompts final : public UserPrompts {
public:
    // The question is noted before whileAsking runs, so the hook already finds it in the list;
    // answer is read afterwards, so the hook can still change what is returned.
    bool askYesNo(QWidget *, const QString &caption, const QString &text) override
    {
        questions << caption + QLatin1Char('|') + text;
        // Calling an empty std::function throws, hence the test; without a hook the question is
        // answered at once.
        if (whileAsking)
            whileAsking();
        return answer;
    }
    void showInformation(QWidget *, const QString &caption, const QString &text) override
    {
        informations << caption + QLatin1Char('|') + text;
    }
    void showError(QWidget *, const QString &caption, const QString &text) override
    {
        errors << caption + QLatin1Char('|') + text;
    }

    bool answer = true;
    std::function<void()> whileAsking;   // runs while the question is "open"
    QStringList questions, informations, errors;
};

// Folders and URLs go into one list, which keeps the order across both calls but not which call an
// entry came from.
class FakeShell final : public Shell {
public:
    void openFolder(const QString &folder) override { opened << folder; }
    void openUrl(const QString &url) override { opened << url; }
    QStringList opened;
};

class FakeBalloons final : public Balloons {
public:
    void showBalloon(const QString &title, const QString &text, int seconds) override
    {
        // Title "A", text "B" and 5 seconds are kept as "A|B|5".
        shown << QStringLiteral("%1|%2|%3").arg(title, text).arg(seconds);
    }
    QStringList shown;
};
