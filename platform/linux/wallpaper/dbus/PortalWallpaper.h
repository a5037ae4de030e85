// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop portal's Wallpaper interface: for sessions none of the other back ends knows,
// where the portal's desktop part implements it. The portal's back end keeps the choice.

#include "platform/wallpaper/DesktopWallpaper.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>

#include <memory>

class LateResponse;

class PortalWallpaper final : public DesktopWallpaper {
public:
    // answerWaitMs: how long a change waits for the portal's answer (see setWallpaper).
    explicit PortalWallpaper(QDBusConnection bus = QDBusConnection::sessionBus(), int answerWaitMs = 3000);
    ~PortalWallpaper() override;
    PortalWallpaper(const PortalWallpaper &) = delete;
    PortalWallpaper &operator=(const PortalWallpaper &) = delete;

    // The portal answers a change twice: a request handle at once, its outcome later (the
    // back end's work, or the user's answer to the portal's question whether programs may
    // set the background). False only when that outcome is a refusal; true also when no
    // outcome came within answerWaitMs: the question is still open, the file must stay, and
    // the outcome goes to the late-answer handler when it comes (in the event loop).
    bool setWallpaper(const QString &file) override;
    bool answerPending() const override { return m_answerPending; }
    void setLateAnswer(LateAnswer answer) override { m_lateAnswer = std::move(answer); }
    QString name() const override { return QStringLiteral("portal"); }

    // The portal takes one picture, which the desktop shows on every monitor with its own
    // placement: neither a picture per monitor nor one spanning them can be asked for. So
    // only the primary monitor (from Mutter, else RandR) is named: the engine then places
    // a picture for that monitor's size, and the same picture goes to the others.
    QList<Monitor> monitors() override;

    // Whether a portal is there and offers the Wallpaper interface.
    static bool available(const QDBusConnection &bus);

    static const QString Service;
    static const QString Path;
    static const QString Interface;

private:
    // Changes still unanswered beyond this many count as replaced, oldest first: a portal that
    // never answers must not keep a copy of every picture.
    static constexpr qsizetype kMaxUnanswered = 4;

    QList<LateResponse *> unanswered() const;
    // The oldest count unanswered changes are shown no more (a later one was, or too many wait).
    void replaceUnanswered(qsizetype count);
    void lateResponse(LateResponse *late, uint response);

    QDBusConnection m_bus;
    int m_answerWaitMs;
    std::unique_ptr<QObject> m_unanswered;   // parent of the changes awaiting their answer
    LateAnswer m_lateAnswer;
    bool m_answerPending = false;
};
