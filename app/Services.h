#pragma once
// What the tray window asks of the desktop, behind small interfaces so that tests can answer
// message boxes, see balloons and catch folder openings without a real desktop.

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

// Message boxes.
class TUserPrompts {
public:
    virtual ~TUserPrompts() = default;
    // Question icon, Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget *owner, const QString &caption, const QString &text) = 0;
    virtual void ShowInformation(QWidget *owner, const QString &caption, const QString &text) = 0;
    // Stop icon and OK.
    virtual void ShowError(QWidget *owner, const QString &caption, const QString &text) = 0;
};

// The user's file manager and browser.
class TShell {
public:
    virtual ~TShell() = default;
    virtual void OpenFolder(const QString &folder) = 0;
    virtual void OpenUrl(const QString &url) = 0;
};

// Balloons at the tray icon: title, text, information icon, time-out.
class TBalloons {
public:
    virtual ~TBalloons() = default;
    virtual void ShowBalloon(const QString &title, const QString &text, int seconds) = 0;
};

// The production versions: QMessageBox and QDesktopServices.
class TMessageBoxPrompts final : public TUserPrompts {
public:
    // The box AskYesNo shows: question icon, Yes (the default button) and No.
    static std::unique_ptr<QMessageBox> YesNoBox(QWidget *owner, const QString &caption, const QString &text);

    bool AskYesNo(QWidget *owner, const QString &caption, const QString &text) override;
    void ShowInformation(QWidget *owner, const QString &caption, const QString &text) override;
    void ShowError(QWidget *owner, const QString &caption, const QString &text) override;
};

class TDesktopShell final : public TShell {
public:
    void OpenFolder(const QString &folder) override;
    void OpenUrl(const QString &url) override;
};
