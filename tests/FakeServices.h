#pragma once
// Test doubles for the tray window's services: answers questions, records what was shown.

#include "gui/Services.h"

#include <QStringList>
#include <functional>

class TFakePrompts final : public TUserPrompts {
public:
    bool AskYesNo(QWidget *, const QString &caption, const QString &text) override
    {
        questions << caption + QLatin1Char('|') + text;
        if (whileAsking)
            whileAsking();
        return answer;
    }
    void ShowInformation(QWidget *, const QString &caption, const QString &text) override
    {
        informations << caption + QLatin1Char('|') + text;
    }
    void ShowError(QWidget *, const QString &caption, const QString &text) override
    {
        errors << caption + QLatin1Char('|') + text;
    }

    bool answer = true;
    std::function<void()> whileAsking;   // runs while the question is "open"
    QStringList questions, informations, errors;
};

class TFakeShell final : public TShell {
public:
    void OpenFolder(const QString &folder) override { opened << folder; }
    void OpenUrl(const QString &url) override { opened << url; }
    QStringList opened;
};

class TFakeBalloons final : public TBalloons {
public:
    void ShowBalloon(const QString &title, const QString &text, int seconds) override
    {
        shown << QStringLiteral("%1|%2|%3").arg(title, text).arg(seconds);
    }
    QStringList shown;
};
