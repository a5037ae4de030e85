// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/DesktopDetect.h"

#include <QProcessEnvironment>

#include <optional>

namespace {

// Names found in XDG_CURRENT_DESKTOP, XDG_SESSION_DESKTOP and DESKTOP_SESSION, lower case.
std::optional<DesktopKind> kindOfName(const QString &name)
{
    // Built once, on the first call, and shared by later ones. The keys must be lower case because
    // the look-up lower-cases what it is given; a key with a capital in it could not match.
    static const QHash<QString, DesktopKind> names{
        {QStringLiteral("gnome"), DesktopKind::Gnome},
        {QStringLiteral("gnome-classic"), DesktopKind::Gnome},
        {QStringLiteral("gnome-flashback"), DesktopKind::Gnome},
        {QStringLiteral("ubuntu"), DesktopKind::Gnome},
        {QStringLiteral("unity"), DesktopKind::Gnome},
        {QStringLiteral("budgie"), DesktopKind::Gnome},
        {QStringLiteral("budgie-desktop"), DesktopKind::Gnome},
        {QStringLiteral("pantheon"), DesktopKind::Gnome},
        {QStringLiteral("kde"), DesktopKind::Kde},
        {QStringLiteral("plasma"), DesktopKind::Kde},
        {QStringLiteral("plasmawayland"), DesktopKind::Kde},
        {QStringLiteral("xfce"), DesktopKind::Xfce},
        {QStringLiteral("xubuntu"), DesktopKind::Xfce},
        {QStringLiteral("mate"), DesktopKind::Mate},
        {QStringLiteral("ukui"), DesktopKind::Mate},
        {QStringLiteral("x-cinnamon"), DesktopKind::Cinnamon},
        {QStringLiteral("cinnamon"), DesktopKind::Cinnamon},
        {QStringLiteral("lxqt"), DesktopKind::Lxqt},
        {QStringLiteral("lubuntu"), DesktopKind::Lxqt},
        {QStringLiteral("lxde"), DesktopKind::Lxde},
        {QStringLiteral("deepin"), DesktopKind::Deepin},
        {QStringLiteral("dde"), DesktopKind::Deepin},
        {QStringLiteral("sway"), DesktopKind::Sway},
        {QStringLiteral("hyprland"), DesktopKind::Hyprland},
    };
    // Trimming and lower-casing come first, so "GNOME", "Gnome" and " gnome " all find the same
    // entry.
    const auto it = names.constFind(name.trimmed().toLower());
    if (it == names.cend())
        return std::nullopt;
    // The iterator points at the value, not the key. An unknown name has already left as nullopt,
    // which the caller skips without giving up on the names after it.
    return *it;
}

// A variable set to an empty string counts as unset, since the map also returns an empty string
// for a missing name.
bool isSet(const Environment &env, const char *name)
{
    return !env.value(QLatin1String(name)).isEmpty();
}

// Either sign is enough. Some sessions leave one of the two variables out, so asking for both
// would take a Wayland session for plain X11.
bool isWaylandSession(const Environment &env)
{
    return isSet(env, "WAYLAND_DISPLAY")
        || env.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The order of the add() calls is the ranking that detection follows, so moving a block changes
// which back end wins. With XDG_CURRENT_DESKTOP="ubuntu:GNOME", DISPLAY=":0",
// XDG_SESSION_TYPE="x11" and nothing else set, the result is Gnome, X11Root, Portal: both names
// map to Gnome, which is listed once.
QList<DesktopKind> desktopCandidates(const Environment &env)
{
    QList<DesktopKind> kinds;
    // A kind keeps the place of its first mention; a later, weaker hint neither repeats it nor
    // moves it.
    auto add = [&](DesktopKind kind) {
        if (!kinds.contains(kind))
            kinds << kind;
    };
    // Empty parts are dropped, so "::KDE" gives one name. An unset variable gives no names at all.
    auto addNames = [&](const QString &value, QChar separator) {
        for (const QString &name : value.split(separator, Qt::SkipEmptyParts))
            if (const auto kind = kindOfName(name))
                add(*kind);
    };

    // A compositor's own socket names the session the program really runs in, even when
    // it was started from inside another desktop that left its name behind.
    if (isSet(env, "SWAYSOCK"))
        add(DesktopKind::Sway);
    // Not an else: a Hyprland session started inside sway may carry both variables, and the probe
    // then decides between them.
    if (isSet(env, "HYPRLAND_INSTANCE_SIGNATURE"))
        add(DesktopKind::Hyprland);

    // The freedesktop variable comes before the two session names and is a list by its standard,
    // hence the colon. The same separator does no harm to a value that holds a single name.
    addNames(env.value(QStringLiteral("XDG_CURRENT_DESKTOP")), QLatin1Char(':'));
    addNames(env.value(QStringLiteral("XDG_SESSION_DESKTOP")), QLatin1Char(':'));
    // DESKTOP_SESSION is sometimes a path to the session file's folder.
    addNames(env.value(QStringLiteral("DESKTOP_SESSION")).section(QLatin1Char('/'), -1), QLatin1Char(':'));

    // Variables older sessions set instead.
    if (env.value(QStringLiteral("KDE_FULL_SESSION")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        add(DesktopKind::Kde);
    // Here and for MATE below, any non-empty value counts, unlike the KDE flag, which has to read
    // "true".
    if (isSet(env, "GNOME_DESKTOP_SESSION_ID"))
        add(DesktopKind::Gnome);
    if (isSet(env, "MATE_DESKTOP_SESSION_ID"))
        add(DesktopKind::Mate);

    // DISPLAY alone does not prove an X11 session: Xwayland sets it too, and a pixmap on its root
    // window would not show behind a Wayland desktop.
    if (isSet(env, "DISPLAY") && !isWaylandSession(env))
        add(DesktopKind::X11Root);
    // Added without a condition, so the list is never empty and the portal comes after every back
    // end that is specific to the session.
    add(DesktopKind::Portal);
    return kinds;
}

// Probes in rank order and stops at the first yes, so lower candidates cost nothing. The probe
// must hold a callable; an empty std::function throws when called.
DesktopKind detectDesktop(const Environment &env, const DesktopProbe &available)
{
    for (const DesktopKind kind : desktopCandidates(env))
        if (available(kind))
            return kind;
    return DesktopKind::None;
}

QString desktopKindName(DesktopKind kind)
{
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // out a new kind that has no name here.
    switch (kind) {
    case DesktopKind::Gnome: return QStringLiteral("gnome");
    case DesktopKind::Kde: return QStringLiteral("kde");
    case DesktopKind::Xfce: return QStringLiteral("xfce");
    case DesktopKind::Mate: return QStringLiteral("mate");
    case DesktopKind::Cinnamon: return QStringLiteral("cinnamon");
    case DesktopKind::Lxqt: return QStringLiteral("lxqt");
    case DesktopKind::Lxde: return QStringLiteral("lxde");
    case DesktopKind::Deepin: return QStringLiteral("deepin");
    case DesktopKind::Sway: return QStringLiteral("sway");
    case DesktopKind::Hyprland: return QStringLiteral("hyprland");
    case DesktopKind::X11Root: return QStringLiteral("x11");
    case DesktopKind::Portal: return QStringLiteral("portal");
    case DesktopKind::None: break;
    }
    return QStringLiteral("none");
}

// Takes a snapshot: variables changed in the process afterwards do not show in the returned map.
Environment processEnvironment()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    Environment env;
    for (const QString &name : system.keys())
        env.insert(name, system.value(name));
    return env;
}
