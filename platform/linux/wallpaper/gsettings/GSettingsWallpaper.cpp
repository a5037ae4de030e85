// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/gsettings/GSettingsWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"
#include "platform/linux/wallpaper/gsettings/MutterMonitors.h"
#include "platform/linux/wallpaper/x11/X11Screens.h"

#include <gio/gio.h>

#include <memory>

namespace {

struct Keys {
    const char *schema;
    const char *picture;     // the key that names the picture
    const char *dark;        // the same for the dark style, or nullptr
    bool uri;                // the keys hold file:// URIs rather than paths
};

Keys keysOf(GSettingsWallpaper::Flavour flavour)
{
    switch (flavour) {
    case GSettingsWallpaper::Flavour::Gnome:
        return {"org.gnome.desktop.background", "picture-uri", "picture-uri-dark", true};
    case GSettingsWallpaper::Flavour::Mate:
        return {"org.mate.background", "picture-filename", nullptr, false};
    case GSettingsWallpaper::Flavour::Cinnamon:
        return {"org.cinnamon.desktop.background", "picture-uri", nullptr, true};
    }
    return {"", "", nullptr, false};
}

// Every desktop of the list names its placement key, and its values, the same way.
const char *const OptionsKey = "picture-options";
const QString Spanned = QStringLiteral("spanned");
const QString Zoom = QStringLiteral("zoom");

QString optionOf(PicturePosition position)
{
    switch (position) {
    case PicturePosition::Fill: return Zoom;
    case PicturePosition::Fit: return QStringLiteral("scaled");
    case PicturePosition::Stretch: return QStringLiteral("stretched");
    case PicturePosition::Center: return QStringLiteral("centered");
    case PicturePosition::Tile: return QStringLiteral("wallpaper");
    }
    return Zoom;
}

struct SchemaUnref {
    void operator()(GSettingsSchema *s) const noexcept { g_settings_schema_unref(s); }
};
struct KeyUnref {
    void operator()(GSettingsSchemaKey *k) const noexcept { g_settings_schema_key_unref(k); }
};
struct ObjectUnref {
    void operator()(gpointer o) const noexcept { g_object_unref(o); }
};
struct Free {
    void operator()(gpointer p) const noexcept { g_free(p); }
};
using Schema = std::unique_ptr<GSettingsSchema, SchemaUnref>;
using Key = std::unique_ptr<GSettingsSchemaKey, KeyUnref>;
using Settings = std::unique_ptr<GSettings, ObjectUnref>;
using String = std::unique_ptr<gchar, Free>;

Schema lookupSchema(const char *id)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default(); // not ours
    if (!source)
        return nullptr;
    return Schema(g_settings_schema_source_lookup(source, id, TRUE));
}

// A key of string type (enums count: they are stored as strings).
Key stringKey(GSettingsSchema *schema, const char *name)
{
    if (!name || !g_settings_schema_has_key(schema, name))
        return nullptr;
    Key key(g_settings_schema_get_key(schema, name));
    if (!g_variant_type_equal(g_settings_schema_key_get_value_type(key.get()), G_VARIANT_TYPE_STRING))
        return nullptr;
    return key;
}

bool setString(GSettings *settings, GSettingsSchemaKey *key, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    GVariant *variant = g_variant_ref_sink(g_variant_new_string(utf8.constData()));
    const char *name = g_settings_schema_key_get_name(key);
    const bool ok = g_settings_is_writable(settings, name) && g_settings_schema_key_range_check(key, variant)
        && g_settings_set_value(settings, name, variant);
    g_variant_unref(variant);
    return ok;
}

} // namespace

GSettingsWallpaper::GSettingsWallpaper(Flavour flavour) : m_flavour(flavour) {}

QString GSettingsWallpaper::name() const
{
    switch (m_flavour) {
    case Flavour::Gnome: return QStringLiteral("gnome");
    case Flavour::Mate: return QStringLiteral("mate");
    case Flavour::Cinnamon: return QStringLiteral("cinnamon");
    }
    return {};
}

bool GSettingsWallpaper::available(Flavour flavour)
{
    const Keys keys = keysOf(flavour);
    const Schema schema = lookupSchema(keys.schema);
    return schema && stringKey(schema.get(), keys.picture);
}

bool GSettingsWallpaper::placesPicture(PicturePosition) const
{
    const Schema schema = lookupSchema(keysOf(m_flavour).schema);
    return schema && stringKey(schema.get(), OptionsKey);
}

QList<Monitor> GSettingsWallpaper::monitors()
{
    // GNOME on Wayland lays its monitors out in its own logical coordinates, which only
    // Mutter knows; on X11 it, Budgie, MATE and Cinnamon span over the X screen.
    if (m_flavour == Flavour::Gnome) {
        const QList<Monitor> mutter = MutterMonitors();
        if (!mutter.isEmpty())
            return mutter;
    }
    return X11Monitors();
}

bool GSettingsWallpaper::setWallpaper(const QString &file)
{
    // The user's placement stays, except "none", which would hide the picture, and a
    // "spanned" we chose ourselves for a composed picture: one ordinary picture would be
    // stretched over every monitor, so the placement from before comes back.
    const std::optional<QString> before = m_placementBeforeSpanning;
    const bool shown = show(file, [&before](const QString &current) {
        const QString kept = current == Spanned && before ? *before : current;
        return kept == QLatin1String("none") ? Zoom : kept;
    });
    if (shown)
        m_placementBeforeSpanning.reset();
    return shown;
}

bool GSettingsWallpaper::setWallpaper(const QString &file, PicturePosition position)
{
    const QString option = optionOf(position);
    const bool shown = show(file, [&option](const QString &) { return option; }, true);
    if (shown)
        m_placementBeforeSpanning.reset();
    return shown;
}

bool GSettingsWallpaper::setSpannedWallpaper(const QString &file)
{
    std::optional<QString> found;
    const bool shown = show(file, [&found](const QString &current) {
        if (current != Spanned)
            found = current;
        return Spanned;
    }, true);
    // Only the placement from before our first spanned picture is worth going back to.
    if (shown && found && !m_placementBeforeSpanning)
        m_placementBeforeSpanning = found;
    return shown;
}

bool GSettingsWallpaper::show(const QString &file, const std::function<QString(const QString &)> &placement,
                              bool needsPlacement)

{
    const Keys keys = keysOf(m_flavour);
    const Schema schema = lookupSchema(keys.schema);
    const Key picture = schema ? stringKey(schema.get(), keys.picture) : nullptr;
    if (!picture) {
        qCDebug(lcWallpaper) << keys.schema << keys.picture << "is not installed";
        return false;
    }
    const Key dark = stringKey(schema.get(), keys.dark); // before GNOME 42 there is none
    const Key options = stringKey(schema.get(), OptionsKey);
    if (needsPlacement && !options) {
        qCDebug(lcWallpaper) << keys.schema << "has no" << OptionsKey;
        return false;
    }

    const Settings settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    // Every key changes in one write, so the desktop redraws once.
    g_settings_delay(settings.get());
    const QString value = keys.uri ? fileUri(file) : file;
    bool ok = setString(settings.get(), picture.get(), value);
    if (ok && dark)
        ok = setString(settings.get(), dark.get(), value);
    // Written only when it changes: the plain call leaves the user's placement untouched.
    if (ok && options) {
        const String current(g_settings_get_string(settings.get(), OptionsKey));
        const QString now = QString::fromUtf8(current.get());
        const QString wanted = placement(now);
        if (wanted != now)
            ok = setString(settings.get(), options.get(), wanted);
    }
    if (!ok) {
        qCDebug(lcWallpaper) << keys.schema << "refused the change (locked down?)";
        g_settings_revert(settings.get());
        return false;
    }
    g_settings_apply(settings.get());
    g_settings_sync(); // written before we return, also with dconf
    return true;
}
