#pragma once
// The back end of the session, picked again while it is only a fallback.
//
// The program often starts with the session, before the desktop's own shell owns its bus
// name (plasmashell, xfdesktop, ...). Detection then passes over that desktop and settles on
// a fallback (our root window, the portal), and every later change would paint where
// nothing shows. So while the back end in use is not the session's first choice, every
// change first asks again whether a better one has come; once the first choice is in use,
// detection stops.

#include "DesktopDetect.h"
#include "DesktopWallpaper.h"

#include <functional>
#include <memory>

class TRedetectingWallpaper final : public TDesktopWallpaper {
public:
    using TFactory = std::function<std::unique_ptr<TDesktopWallpaper>(TDesktopKind)>;

    // Detects at once; the probe and the factory are asked again only while falling back.
    TRedetectingWallpaper(const TEnvironment &env, TDesktopProbe probe, TFactory factory);

    bool SetWallpaper(const QString &file) override;
    QString Name() const override { return FDesktop->Name(); }
    bool RestoreKeptWallpaper() override { return FDesktop->RestoreKeptWallpaper(); }

    TDesktopKind Kind() const { return FKind; }

private:
    void SwitchTo(TDesktopKind kind);
    // Candidates ranked above the one in use; empty once the best is in use.
    QList<TDesktopKind> Better() const;
    void DetectBetter();

    QList<TDesktopKind> FCandidates;
    TDesktopProbe FProbe;
    TFactory FFactory;
    TDesktopKind FKind = TDesktopKind::None;
    std::unique_ptr<TDesktopWallpaper> FDesktop;
};
