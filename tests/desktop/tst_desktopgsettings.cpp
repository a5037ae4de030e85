// SPDX-License-Identifier: GPL-3.0-or-later
// The GSettings desktops (GNOME family, MATE and UKUI, Cinnamon) against their real schemas,
// stored with GIO's keyfile back end in a private home; every key is read back by the
// gsettings tool, as a second program would see it.

#include "platform/linux/wallpaper/DesktopFactory.h"
#include "platform/linux/wallpaper/FreshPathWallpaper.h"
#include "platform/linux/wallpaper/gsettings/GSettingsWallpaper.h"

#include "tests/support/DesktopTestSupport.h"

#include <QtTest>

#include <gio/gio.h>

#include <memory>

namespace {

using Flavour = GSettingsWallpaper::Flavour;

// The private home exists before main() touches GIO: GIO reads XDG_CONFIG_HOME and
// GSETTINGS_BACKEND once per process.
Home &sharedHome()
{
    static Home home;
    return home;
}

QString Gsettings(const QStringList &arguments)
{
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.start(QStringLiteral("gsettings"), arguments);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QStringLiteral("<gsettings %1 failed: %2>")
            .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
    // A GVariant text string: in single quotes, or in double quotes when it holds one.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (text.size() < 2 || (text[0] != QLatin1Char('\'') && text[0] != QLatin1Char('"')) || !text.endsWith(text[0]))
        return text;
    QString value;
    for (int i = 1; i < text.size() - 1; ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size() - 1)
            ++i;
        value += text[i];
    }
    return value;
}

QString Get(const char *schema, const char *key)
{
    return Gsettings({QStringLiteral("get"), QLatin1String(schema), QLatin1String(key)});
}

// Written from inside this process, so that its own GSettings sees the value at once, as
// a desktop session's dconf would show it.
void Set(const char *schema, const char *key, const QString &value)
{
    GSettings *settings = g_settings_new(schema);
    g_settings_set_string(settings, key, value.toUtf8().constData());
    g_settings_sync();
    g_object_unref(settings);
}

void Reset(const char *schema)
{
    GSettings *settings = g_settings_new(schema);
    GSettingsSchema *s = nullptr;
    g_object_get(settings, "settings-schema", &s, nullptr);
    gchar **keys = g_settings_schema_list_keys(s);
    for (gchar **k = keys; *k; ++k)
        g_settings_reset(settings, *k);
    g_strfreev(keys);
    g_settings_schema_unref(s);
    g_settings_sync();
    g_object_unref(settings);
}

struct SchemaOf {
    const char *schema;
    const char *key;
};

SchemaOf schemaOf(Flavour f)
{
    switch (f) {
    case Flavour::Gnome: return {"org.gnome.desktop.background", "picture-uri"};
    case Flavour::Mate: return {"org.mate.background", "picture-filename"};
    case Flavour::Cinnamon: return {"org.cinnamon.desktop.background", "picture-uri"};
    }
    return {};
}

// What the desktop's picture key should hold for a file.
QString Expected(Flavour f, const QString &file)
{
    return f == Flavour::Mate ? file : QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded());
}

// A file:// URI or a path, back to the path.
QString PathOf(const QString &value)
{
    return value.startsWith(QLatin1String("file:")) ? QUrl(value).toLocalFile() : value;
}

} // namespace

Q_DECLARE_METATYPE(Flavour)

class TstDesktopGSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void setsPictureKeys_data();
    void setsPictureKeys();
    void placementKeptUnlessNone_data();
    void placementKeptUnlessNone();
    void samePathShowsNewPicture_data();
    void samePathShowsNewPicture();
    void available();
};

void TstDesktopGSettings::init()
{
    for (const char *schema : {"org.gnome.desktop.background", "org.mate.background", "org.cinnamon.desktop.background"})
        Reset(schema);
}

void TstDesktopGSettings::setsPictureKeys_data()
{
    QTest::addColumn<Flavour>("flavour");
    QTest::addColumn<QString>("name");

    for (auto [label, flavour] : {std::pair{"GNOME", Flavour::Gnome}, std::pair{"MATE", Flavour::Mate},
                                  std::pair{"Cinnamon", Flavour::Cinnamon}}) {
        QTest::addRow("%s, plain name", label) << flavour << QStringLiteral("plain.bmp");
        // Spaces, a quote, '#', '%' and Chinese must survive as the one file they name.
        QTest::addRow("%s, awkward name", label) << flavour << QStringLiteral("壁纸 it's #1 100%.bmp");
    }
}

void TstDesktopGSettings::setsPictureKeys()
{
    QFETCH(Flavour, flavour);
    QFETCH(QString, name);

    const QString file = sharedHome().path(name);
    QVERIFY(SaveSolidPicture(file, qRgb(10, 20, 30)));
    QVERIFY(GSettingsWallpaper(flavour).setWallpaper(file));

    const SchemaOf s = schemaOf(flavour);
    const QString stored = Get(s.schema, s.key);
    QCOMPARE(stored, Expected(flavour, file));
    if (flavour == Flavour::Gnome)
        QCOMPARE(Get(s.schema, "picture-uri-dark"), stored); // the dark style shows it too
}

void TstDesktopGSettings::placementKeptUnlessNone_data()
{
    QTest::addColumn<Flavour>("flavour");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("GNOME none becomes zoom") << Flavour::Gnome << "none" << "zoom";
    QTest::newRow("GNOME centered stays") << Flavour::Gnome << "centered" << "centered";
    QTest::newRow("GNOME spanned stays") << Flavour::Gnome << "spanned" << "spanned";
    QTest::newRow("Cinnamon none becomes zoom") << Flavour::Cinnamon << "none" << "zoom";
    QTest::newRow("Cinnamon scaled stays") << Flavour::Cinnamon << "scaled" << "scaled";
    QTest::newRow("MATE wallpaper stays") << Flavour::Mate << "wallpaper" << "wallpaper";
}

void TstDesktopGSettings::placementKeptUnlessNone()
{
    QFETCH(Flavour, flavour);
    QFETCH(QString, before);
    QFETCH(QString, after);

    const SchemaOf s = schemaOf(flavour);
    Set(s.schema, "picture-options", before);
    QCOMPARE(Get(s.schema, "picture-options"), before);
    const QString file = sharedHome().path(QStringLiteral("placement.bmp"));
    QVERIFY(SaveSolidPicture(file, qRgb(1, 2, 3)));
    QVERIFY(GSettingsWallpaper(flavour).setWallpaper(file));
    QCOMPARE(Get(s.schema, "picture-options"), after);
}

// The engine's "Wallpaper.bmp" again, with a new picture in it: the key must change (a
// desktop redraws only on a change) and name a file holding the new picture.
void TstDesktopGSettings::samePathShowsNewPicture_data()
{
    QTest::addColumn<Flavour>("flavour");
    QTest::newRow("GNOME") << Flavour::Gnome;
    QTest::newRow("MATE") << Flavour::Mate;
    QTest::newRow("Cinnamon") << Flavour::Cinnamon;
}

void TstDesktopGSettings::samePathShowsNewPicture()
{
    QFETCH(Flavour, flavour);
    const SchemaOf s = schemaOf(flavour);
    const DesktopKind kind = flavour == Flavour::Gnome ? DesktopKind::Gnome
                            : flavour == Flavour::Mate  ? DesktopKind::Mate
                                                         : DesktopKind::Cinnamon;
    const auto wallpaper = createDesktopWallpaper(kind);
    const QString engineFile = sharedHome().path(QStringLiteral("Wallpaper.bmp"));

    QVERIFY(SaveSolidPicture(engineFile, qRgb(255, 0, 0)));
    QVERIFY(wallpaper->setWallpaper(engineFile));
    const QString first = Get(s.schema, s.key);
    QVERIFY(SaveSolidPicture(engineFile, qRgb(0, 255, 0)));
    QVERIFY(wallpaper->setWallpaper(engineFile));
    const QString second = Get(s.schema, s.key);

    QVERIFY2(second != first, qPrintable(second));
    QCOMPARE(ReadAll(PathOf(second)), ReadAll(engineFile));
    QVERIFY2(!QFile::exists(PathOf(first)), "the copy no longer shown is still there");
}

void TstDesktopGSettings::available()
{
    QVERIFY(GSettingsWallpaper::available(Flavour::Gnome));
    QVERIFY(GSettingsWallpaper::available(Flavour::Mate));
    QVERIFY(GSettingsWallpaper::available(Flavour::Cinnamon));
}

int main(int argc, char *argv[])
{
    const QProcessEnvironment env = sharedHome().environment();
    for (const QString &name : {QStringLiteral("HOME"), QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("XDG_DATA_HOME"),
                                QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("XDG_RUNTIME_DIR")})
        qputenv(name.toLocal8Bit().constData(), env.value(name).toLocal8Bit());
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qunsetenv("GSETTINGS_SCHEMA_DIR");
    QCoreApplication app(argc, argv);
    TstDesktopGSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopgsettings.moc"
