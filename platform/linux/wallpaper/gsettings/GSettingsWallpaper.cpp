#include "platform/linux/wallpaper/gsettings/GSettingsWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <gio/gio.h>

#include <memory>

namespace {

struct TKeys {
    const char *schema;
    const char *picture;     // the key that names the picture
    const char *dark;        // the same for the dark style, or nullptr
    bool uri;                // the keys hold file:// URIs rather than paths
};

TKeys KeysOf(TGSettingsWallpaper::TFlavour flavour)
{
    switch (flavour) {
    case TGSettingsWallpaper::TFlavour::Gnome:
        return {"org.gnome.desktop.background", "picture-uri", "picture-uri-dark", true};
    case TGSettingsWallpaper::TFlavour::Mate:
        return {"org.mate.background", "picture-filename", nullptr, false};
    case TGSettingsWallpaper::TFlavour::Cinnamon:
        return {"org.cinnamon.desktop.background", "picture-uri", nullptr, true};
    }
    return {"", "", nullptr, false};
}

// Every desktop of the list names its placement key the same way.
const char *const OptionsKey = "picture-options";

struct TSchemaUnref {
    void operator()(GSettingsSchema *s) const noexcept { g_settings_schema_unref(s); }
};
struct TKeyUnref {
    void operator()(GSettingsSchemaKey *k) const noexcept { g_settings_schema_key_unref(k); }
};
struct TObjectUnref {
    void operator()(gpointer o) const noexcept { g_object_unref(o); }
};
struct TFree {
    void operator()(gpointer p) const noexcept { g_free(p); }
};
using TSchema = std::unique_ptr<GSettingsSchema, TSchemaUnref>;
using TKey = std::unique_ptr<GSettingsSchemaKey, TKeyUnref>;
using TSettings = std::unique_ptr<GSettings, TObjectUnref>;
using TString = std::unique_ptr<gchar, TFree>;

TSchema LookupSchema(const char *id)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default(); // not ours
    if (!source)
        return nullptr;
    return TSchema(g_settings_schema_source_lookup(source, id, TRUE));
}

// A key of string type (enums count: they are stored as strings).
TKey StringKey(GSettingsSchema *schema, const char *name)
{
    if (!name || !g_settings_schema_has_key(schema, name))
        return nullptr;
    TKey key(g_settings_schema_get_key(schema, name));
    if (!g_variant_type_equal(g_settings_schema_key_get_value_type(key.get()), G_VARIANT_TYPE_STRING))
        return nullptr;
    return key;
}

bool SetString(GSettings *settings, GSettingsSchemaKey *key, const QString &value)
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

TGSettingsWallpaper::TGSettingsWallpaper(TFlavour flavour) : FFlavour(flavour) {}

QString TGSettingsWallpaper::Name() const
{
    switch (FFlavour) {
    case TFlavour::Gnome: return QStringLiteral("gnome");
    case TFlavour::Mate: return QStringLiteral("mate");
    case TFlavour::Cinnamon: return QStringLiteral("cinnamon");
    }
    return {};
}

bool TGSettingsWallpaper::Available(TFlavour flavour)
{
    const TKeys keys = KeysOf(flavour);
    const TSchema schema = LookupSchema(keys.schema);
    return schema && StringKey(schema.get(), keys.picture);
}

bool TGSettingsWallpaper::SetWallpaper(const QString &file)
{
    const TKeys keys = KeysOf(FFlavour);
    const TSchema schema = LookupSchema(keys.schema);
    const TKey picture = schema ? StringKey(schema.get(), keys.picture) : nullptr;
    if (!picture) {
        qCDebug(lcWallpaper) << keys.schema << keys.picture << "is not installed";
        return false;
    }
    const TKey dark = StringKey(schema.get(), keys.dark); // before GNOME 42 there is none
    const TKey options = StringKey(schema.get(), OptionsKey);

    const TSettings settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    // Every key changes in one write, so the desktop redraws once.
    g_settings_delay(settings.get());
    const QString value = keys.uri ? FileUri(file) : file;
    bool ok = SetString(settings.get(), picture.get(), value);
    if (ok && dark)
        ok = SetString(settings.get(), dark.get(), value);
    // The user's placement stays, except "none", which would hide the picture.
    if (ok && options) {
        const TString current(g_settings_get_string(settings.get(), OptionsKey));
        if (qstrcmp(current.get(), "none") == 0)
            ok = SetString(settings.get(), options.get(), QStringLiteral("zoom"));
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
