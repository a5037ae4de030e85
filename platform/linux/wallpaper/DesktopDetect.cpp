#include "platform/linux/wallpaper/DesktopDetect.h"

#include <QProcessEnvironment>

#include <optional>

namespace {

// Names found in XDG_CURRENT_DESKTOP, XDG_SESSION_DESKTOP and DESKTOP_SESSION, lower case.
std::optional<TDesktopKind> KindOfName(const QString &name)
{
    static const QHash<QString, TDesktopKind> names{
        {QStringLiteral("gnome"), TDesktopKind::Gnome},
        {QStringLiteral("gnome-classic"), TDesktopKind::Gnome},
        {QStringLiteral("gnome-flashback"), TDesktopKind::Gnome},
        {QStringLiteral("ubuntu"), TDesktopKind::Gnome},
        {QStringLiteral("unity"), TDesktopKind::Gnome},
        {QStringLiteral("budgie"), TDesktopKind::Gnome},
        {QStringLiteral("budgie-desktop"), TDesktopKind::Gnome},
        {QStringLiteral("pantheon"), TDesktopKind::Gnome},
        {QStringLiteral("kde"), TDesktopKind::Kde},
        {QStringLiteral("plasma"), TDesktopKind::Kde},
        {QStringLiteral("plasmawayland"), TDesktopKind::Kde},
        {QStringLiteral("xfce"), TDesktopKind::Xfce},
        {QStringLiteral("xubuntu"), TDesktopKind::Xfce},
        {QStringLiteral("mate"), TDesktopKind::Mate},
        {QStringLiteral("ukui"), TDesktopKind::Mate},
        {QStringLiteral("x-cinnamon"), TDesktopKind::Cinnamon},
        {QStringLiteral("cinnamon"), TDesktopKind::Cinnamon},
        {QStringLiteral("lxqt"), TDesktopKind::Lxqt},
        {QStringLiteral("lubuntu"), TDesktopKind::Lxqt},
        {QStringLiteral("lxde"), TDesktopKind::Lxde},
        {QStringLiteral("deepin"), TDesktopKind::Deepin},
        {QStringLiteral("dde"), TDesktopKind::Deepin},
        {QStringLiteral("sway"), TDesktopKind::Sway},
        {QStringLiteral("hyprland"), TDesktopKind::Hyprland},
    };
    const auto it = names.constFind(name.trimmed().toLower());
    if (it == names.cend())
        return std::nullopt;
    return *it;
}

bool IsSet(const TEnvironment &env, const char *name)
{
    return !env.value(QLatin1String(name)).isEmpty();
}

bool IsWaylandSession(const TEnvironment &env)
{
    return IsSet(env, "WAYLAND_DISPLAY")
        || env.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

} // namespace

QList<TDesktopKind> DesktopCandidates(const TEnvironment &env)
{
    QList<TDesktopKind> kinds;
    auto add = [&](TDesktopKind kind) {
        if (!kinds.contains(kind))
            kinds << kind;
    };
    auto addNames = [&](const QString &value, QChar separator) {
        for (const QString &name : value.split(separator, Qt::SkipEmptyParts))
            if (const auto kind = KindOfName(name))
                add(*kind);
    };

    // A compositor's own socket names the session the program really runs in, even when
    // it was started from inside another desktop that left its name behind.
    if (IsSet(env, "SWAYSOCK"))
        add(TDesktopKind::Sway);
    if (IsSet(env, "HYPRLAND_INSTANCE_SIGNATURE"))
        add(TDesktopKind::Hyprland);

    addNames(env.value(QStringLiteral("XDG_CURRENT_DESKTOP")), QLatin1Char(':'));
    addNames(env.value(QStringLiteral("XDG_SESSION_DESKTOP")), QLatin1Char(':'));
    // DESKTOP_SESSION is sometimes a path to the session file's folder.
    addNames(env.value(QStringLiteral("DESKTOP_SESSION")).section(QLatin1Char('/'), -1), QLatin1Char(':'));

    // Variables older sessions set instead.
    if (env.value(QStringLiteral("KDE_FULL_SESSION")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        add(TDesktopKind::Kde);
    if (IsSet(env, "GNOME_DESKTOP_SESSION_ID"))
        add(TDesktopKind::Gnome);
    if (IsSet(env, "MATE_DESKTOP_SESSION_ID"))
        add(TDesktopKind::Mate);

    if (IsSet(env, "DISPLAY") && !IsWaylandSession(env))
        add(TDesktopKind::X11Root);
    add(TDesktopKind::Portal);
    return kinds;
}

TDesktopKind DetectDesktop(const TEnvironment &env, const TDesktopProbe &available)
{
    for (const TDesktopKind kind : DesktopCandidates(env))
        if (available(kind))
            return kind;
    return TDesktopKind::None;
}

QString DesktopKindName(TDesktopKind kind)
{
    switch (kind) {
    case TDesktopKind::Gnome: return QStringLiteral("gnome");
    case TDesktopKind::Kde: return QStringLiteral("kde");
    case TDesktopKind::Xfce: return QStringLiteral("xfce");
    case TDesktopKind::Mate: return QStringLiteral("mate");
    case TDesktopKind::Cinnamon: return QStringLiteral("cinnamon");
    case TDesktopKind::Lxqt: return QStringLiteral("lxqt");
    case TDesktopKind::Lxde: return QStringLiteral("lxde");
    case TDesktopKind::Deepin: return QStringLiteral("deepin");
    case TDesktopKind::Sway: return QStringLiteral("sway");
    case TDesktopKind::Hyprland: return QStringLiteral("hyprland");
    case TDesktopKind::X11Root: return QStringLiteral("x11");
    case TDesktopKind::Portal: return QStringLiteral("portal");
    case TDesktopKind::None: break;
    }
    return QStringLiteral("none");
}

TEnvironment ProcessEnvironment()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    TEnvironment env;
    for (const QString &name : system.keys())
        env.insert(name, system.value(name));
    return env;
}
