// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tray window asks of the desktop, behind small interfaces so that tests can answer
// message boxes, see balloons and catch folder openings without a real desktop.

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

namespace gui {

// The caption of the program's questions, notices and balloons (an error box carries the
// program's title instead).
inline constexpr const char *kPromptCaption = "提示";

} // namespace gui

// Message boxes.
class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // Question icon, Yes and No; true for Yes.
    virtual bool askYesNo(QWidget *owner, const QString &caption, const QString &text) = 0;
    virtual void showInformation(QWidget *owner, const QString &caption, const QString &text) = 0;
    // Stop icon and OK.
    virtual void showError(QWidget *owner, const QString &caption, const QString &text) = 0;
};

// The user's file manager and browser.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void openFolder(const QString &folder) = 0;
    virtual void openUrl(const QString &url) = 0;
};

// Balloons at the tray icon: title, text, information icon, time-out.
class Balloons {
public:
    virtual ~Balloons() = default;
    virtual void showBalloon(const QString &title, const QString &text, int seconds) = 0;
};

// The production versions: QMessageBox and QDesktopServices.
class MessageBoxPrompts final : public UserPrompts {
public:
    // The box askYesNo shows: question icon, Yes (the default button) and No.
    static std::unique_ptr<QMessageBox> yesNoBox(QWidget *owner, const QString &caption, const QString &text);

    bool askYesNo(QWidget *owner, const QString &caption, const QString &text) override;
    void showInformation(QWidget *owner, const QString &caption, const QString &text) override;
    void showError(QWidget *owner, const QString &caption, const QString &text) override;
};

class DesktopShell final : public Shell {
public:
    void openFolder(const QString &folder) override;
    void openUrl(const QString &url) override;
};
