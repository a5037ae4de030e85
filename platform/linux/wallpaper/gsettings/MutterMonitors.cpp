// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/gsettings/MutterMonitors.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <gio/gio.h>

#include <QHash>

#include <algorithm>
#include <memory>

namespace {

// Getters such as g_variant_get_child_value hand back a reference the caller must drop. unique_ptr
// skips the deleter on null, so a failed call can be wrapped before it is tested.
struct VariantUnref {
    void operator()(GVariant *v) const noexcept { g_variant_unref(v); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;
struct ObjectUnref {
    void operator()(gpointer o) const noexcept { g_object_unref(o); }
};
struct ErrorFree {
    void operator()(GError *e) const noexcept { g_error_free(e); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

// Used both as the reply type of the call and as the check in MutterMonitorsOf; the child indices
// below depend on this exact shape.
const char *const StateType = "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})";

// DisplayConfig's layout-mode values.
const guint32 LogicalLayout = 1;

Variant child(GVariant *v, gsize index)
{
    return Variant(g_variant_get_child_value(v, index));
}

// A property that is missing or not a boolean counts as false.
bool boolProperty(GVariant *properties, const char *name)
{
    // GLib writes a gboolean, which is an int, so a C++ bool here would be overrun.
    gboolean value = FALSE;
    return g_variant_lookup(properties, name, "b", &value) && value;
}

QString connectorOf(GVariant *id) // (ssss): connector, vendor, product, serial
{
    const Variant connector = child(id, 0);
    return QString::fromUtf8(g_variant_get_string(connector.get(), nullptr));
}

// The size of each connector's current mode.
QHash<QString, QSize> currentModes(GVariant *monitors)
{
    QHash<QString, QSize> sizes;
    for (gsize i = 0, n = g_variant_n_children(monitors); i < n; ++i) {
        const Variant monitor = child(monitors, i);
        const Variant id = child(monitor.get(), 0);
        const Variant modes = child(monitor.get(), 1);
        for (gsize m = 0, count = g_variant_n_children(modes.get()); m < count; ++m) {
            const Variant mode = child(modes.get(), m);
            // Index 6 is the a{sv} that ends a mode; 1 and 2 are its width and height in pixels.
            const Variant properties = child(mode.get(), 6);
            if (!boolProperty(properties.get(), "is-current"))
                continue;
            gint32 width = 0, height = 0;
            g_variant_get_child(mode.get(), 1, "i", &width);
            g_variant_get_child(mode.get(), 2, "i", &height);
            // A connector without a current mode gets no entry, and MutterMonitorsOf then leaves
            // its logical monitor out.
            sizes.insert(connectorOf(id.get()), QSize(width, height));
        }
    }
    return sizes;
}

struct Logical {
    QString name;
    double x, y, width, height; // in the layout's coordinates
    double scale;
    bool primary;
};

} // namespace

// Works in two passes, since the common factor is known only once every usable monitor's scale has
// been read.
QList<Monitor> MutterMonitorsOf(GVariant *state)
{
    if (!state || !g_variant_is_of_type(state, G_VARIANT_TYPE(StateType)))
        return {};
    const Variant physical = child(state, 1);
    const Variant logicalMonitors = child(state, 2);
    const Variant properties = child(state, 3);
    guint32 layoutMode = 0;
    // A missing layout-mode counts as a physical layout, where sizes are not divided by the scale.
    const bool logicalLayout = g_variant_lookup(properties.get(), "layout-mode", "u", &layoutMode)
        && layoutMode == LogicalLayout;
    const QHash<QString, QSize> modes = currentModes(physical.get());

    QList<Logical> layout;
    for (gsize i = 0, n = g_variant_n_children(logicalMonitors.get()); i < n; ++i) {
        const Variant logical = child(logicalMonitors.get(), i);
        gint32 x = 0, y = 0;
        double scale = 1;
        guint32 transform = 0;
        gboolean primary = FALSE;
        g_variant_get_child(logical.get(), 0, "i", &x);
        g_variant_get_child(logical.get(), 1, "i", &y);
        g_variant_get_child(logical.get(), 2, "d", &scale);
        g_variant_get_child(logical.get(), 3, "u", &transform);
        g_variant_get_child(logical.get(), 4, "b", &primary);
        // Mirrored monitors share one logical monitor: the first one names it.
        const Variant ids = child(logical.get(), 5);
        if (g_variant_n_children(ids.get()) == 0)
            continue;
        const Variant id = child(ids.get(), 0);
        const QString name = connectorOf(id.get());
        // An unknown connector yields an invalid QSize, which isEmpty() also catches; the scale
        // test keeps the division below sound.
        QSize size = modes.value(name);
        if (size.isEmpty() || scale <= 0)
            continue;
        if (transform % 2 == 1) // 90 and 270 degrees, flipped or not
            size.transpose();
        // In a logical layout a 3840x2160 mode at scale 2 covers 1920x1080.
        const double divisor = logicalLayout ? scale : 1.0;
        layout << Logical{name, double(x), double(y), size.width() / divisor, size.height() / divisor, scale,
                          bool(primary)};
    }

    // Starting at 1 means scales below 1 never shrink the result. With that monitor at x 0 and a
    // 1920x1080 one of scale 1 at x 1920, the factor is 2: they become 3840x2160 at 0 and
    // 3840x2160 at 3840.
    double factor = 1;
    if (logicalLayout)
        for (const Logical &l : layout)
            factor = std::max(factor, l.scale);
    QList<Monitor> monitors;
    // Rounded only here: 2560 pixels at scale 1.5 are 1706.67 wide and return to 2560, while an
    // early 1707 would end as 2561.
    for (const Logical &l : layout)
        monitors << Monitor{l.name,
                            QRect(qRound(l.x * factor), qRound(l.y * factor), qRound(l.width * factor),
                                  qRound(l.height * factor)),
                            l.primary};
    return monitors;
}

QList<Monitor> MutterMonitors()
{
    GError *failure = nullptr;
    const std::unique_ptr<GDBusConnection, ObjectUnref> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure));
    if (!bus) {
        const Error error(failure);
        qCDebug(lcWallpaper) << "gnome: no session bus:" << error->message;
        return {};
    }
    // Blocks the caller for up to 5000 ms. Without auto-start, asking never launches a compositor,
    // and a reply of another type fails like any other error.
    const Variant state(g_dbus_connection_call_sync(
        bus.get(), "org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig", "org.gnome.Mutter.DisplayConfig",
        "GetCurrentState", nullptr, G_VARIANT_TYPE(StateType), G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, &failure));
    if (!state) {
        const Error error(failure);
        qCDebug(lcWallpaper) << "gnome: no monitors from Mutter:" << error->message;
        // On an empty list GSettingsWallpaper::monitors falls back to the X screen's monitors.
        return {};
    }
    return MutterMonitorsOf(state.get());
}
