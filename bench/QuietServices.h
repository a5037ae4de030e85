// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tray window's services for a benchmark: no questions, no windows opened; what the
// program would have shown the user goes to standard error, where a failed run says why.

#include "gui/Services.h"

#include <cstdio>

class SilentPrompts final : public UserPrompts {
public:
    bool askYesNo(QWidget *, const QString &, const QString &) override { return false; }
    void showInformation(QWidget *, const QString &, const QString &) override {}
    void showError(QWidget *, const QString &, const QString &text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
};

class NoShell final : public Shell {
public:
    void openFolder(const QString &) override {}
    void openUrl(const QString &) override {}
};

class NoBalloons final : public Balloons {
public:
    void showBalloon(const QString &, const QString &text, int) override
    {
        std::fprintf(stderr, "notice: %s\n", qPrintable(text));
    }
};
