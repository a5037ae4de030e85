// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/gsettings/GSettingsWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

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

// Every desktop of the list names its placement key the same way.
const char *const OptionsKey = "picture-options";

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

bool GSettingsWallpaper::setWallpaper(const QString &file)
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

    const Settings settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    // Every key changes in one write, so the desktop redraws once.
    g_settings_delay(settings.get());
    const QString value = keys.uri ? fileUri(file) : file;
    bool ok = setString(settings.get(), picture.get(), value);
    if (ok && dark)
        ok = setString(settings.get(), dark.get(), value);
    // The user's placement stays, except "none", which would hide the picture.
    if (ok && options) {
        const String current(g_settings_get_string(settings.get(), OptionsKey));
        if (qstrcmp(current.get(), "none") == 0)
            ok = setString(settings.get(), options.get(), QStringLiteral("zoom"));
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
