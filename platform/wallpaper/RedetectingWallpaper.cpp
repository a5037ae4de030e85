#include "RedetectingWallpaper.h"

#include "WallpaperSupport.h"

TRedetectingWallpaper::TRedetectingWallpaper(const TEnvironment &env, TDesktopProbe probe, TFactory factory)
    : FCandidates(DesktopCandidates(env))
    , FProbe(std::move(probe))
    , FFactory(std::move(factory))
{
    SwitchTo(DetectDesktop(env, FProbe));
}

void TRedetectingWallpaper::SwitchTo(TDesktopKind kind)
{
    qCDebug(lcWallpaper) << "wallpaper back end:" << DesktopKindName(kind);
    FKind = kind;
    FDesktop = FFactory(kind);
}

QList<TDesktopKind> TRedetectingWallpaper::Better() const
{
    const qsizetype rank = FCandidates.indexOf(FKind);   // None: -1, every candidate is better
    return rank < 0 ? FCandidates : FCandidates.first(rank);
}

void TRedetectingWallpaper::DetectBetter()
{
    for (const TDesktopKind kind : Better()) {
        if (FProbe(kind)) {
            SwitchTo(kind);
            return;
        }
    }
}

bool TRedetectingWallpaper::SetWallpaper(const QString &file)
{
    // A handful of bus or schema look-ups, and only while falling back: cheap beside a change.
    DetectBetter();
    return FDesktop->SetWallpaper(file);
}
