// SPDX-License-Identifier: GPL-3.0-or-later
// The GSettings desktops (GNOME family, MATE and UKUI, Cinnamon) against their real schemas,
// stored with GIO's keyfile back end in a private home; every key is read back by the
// gsettings tool, as a second program would see it.

#include "platform/linux/wallpaper/DesktopFactory.h"
#include "platform/linux/wallpaper/FreshPathWallpaper.h"
#include "platform/linux/wallpaper/gsettings/GSettingsWallpaper.h"
#include "platform/linux/wallpaper/gsettings/MutterMonitors.h"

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
Q_DECLARE_METATYPE(PicturePosition)
Q_DECLARE_METATYPE(Monitor)

namespace {

// GetCurrentState of GNOME Shell 43 with two virtual monitors: Meta-0 of MODE0 at scale
// SCALE0, Meta-1 of MODE1 at X1 with SCALE1 and TRANSFORM1, in LAYOUT mode (1 logical, 2
// physical), as gdbus printed it.
QByteArray MutterState(const char *mode0, double scale0, const char *mode1, int x1, double scale1, int transform1,
                       int layout)
{
    auto physical = [](const char *connector, const char *mode) {
        const QByteArray m(mode);
        const QList<QByteArray> wh = m.split('x');
        return QStringLiteral("(('%1', 'MetaVendor', 'MetaVirtualMonitor', '0x00'), "
                              "[('640x480@60.000', 640, 480, 60.0, 1.0, [1.0], {'is-current': <false>}), "
                              "('%2@60.000', %3, %4, 60.0, 1.0, [1.0, 2.0], {'is-current': <true>, 'is-preferred': <true>})], "
                              "{'is-builtin': <false>})")
            .arg(QLatin1String(connector), QLatin1String(mode), QString::fromLatin1(wh.value(0)), QString::fromLatin1(wh.value(1)));
    };
    return QStringLiteral("(uint32 2, [%1, %2], "
                          "[(0, 0, %3, uint32 0, true, [('Meta-0', 'MetaVendor', 'MetaVirtualMonitor', '0x00')], @a{sv} {}), "
                          "(%4, 0, %5, %6, false, [('Meta-1', 'MetaVendor', 'MetaVirtualMonitor', '0x01')], {})], "
                          "{'layout-mode': <uint32 %7>})")
        .arg(physical("Meta-0", mode0), physical("Meta-1", mode1))
        .arg(scale0, 0, 'f', 1).arg(x1).arg(scale1, 0, 'f', 1).arg(transform1).arg(layout)
        .toUtf8();
}

} // namespace

class TstDesktopGSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void setsPictureKeys_data();
    void setsPictureKeys();
    void placementKeptUnlessNone_data();
    void placementKeptUnlessNone();
    void positionsAndSpanning_data();
    void positionsAndSpanning();
    void plainPictureAfterSpanning_data();
    void plainPictureAfterSpanning();
    void mutterMonitors_data();
    void mutterMonitors();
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

void TstDesktopGSettings::positionsAndSpanning_data()
{
    QTest::addColumn<Flavour>("flavour");
    QTest::addColumn<int>("position"); // -1: spanned
    QTest::addColumn<QString>("option");

    const std::pair<PicturePosition, const char *> positions[] = {
        {PicturePosition::Fill, "zoom"},       {PicturePosition::Fit, "scaled"},       {PicturePosition::Stretch, "stretched"},
        {PicturePosition::Center, "centered"}, {PicturePosition::Tile, "wallpaper"},
    };
    for (auto [label, flavour] : {std::pair{"GNOME", Flavour::Gnome}, std::pair{"MATE", Flavour::Mate},
                                  std::pair{"Cinnamon", Flavour::Cinnamon}}) {
        for (auto [position, option] : positions)
            QTest::addRow("%s, %s", label, option) << flavour << int(position) << QString::fromLatin1(option);
        QTest::addRow("%s, spanned", label) << flavour << -1 << QStringLiteral("spanned");
    }
}

// Each position is the desktop's own option, set with the picture, whatever was there.
void TstDesktopGSettings::positionsAndSpanning()
{
    QFETCH(Flavour, flavour);
    QFETCH(int, position);
    QFETCH(QString, option);

    const SchemaOf s = schemaOf(flavour);
    // Something else before, in the range of every desktop (MATE has no "none").
    Set(s.schema, "picture-options", option == QLatin1String("wallpaper") ? QStringLiteral("zoom") : QStringLiteral("wallpaper"));
    const QString file = sharedHome().path(QStringLiteral("placed.bmp"));
    QVERIFY(SaveSolidPicture(file, qRgb(1, 2, 3)));
    GSettingsWallpaper desktop(flavour);
    QVERIFY(desktop.placesPicture(PicturePosition::Fit));
    QVERIFY(position < 0 ? desktop.setSpannedWallpaper(file) : desktop.setWallpaper(file, PicturePosition(position)));
    QCOMPARE(Get(s.schema, "picture-options"), option);
    QCOMPARE(Get(s.schema, s.key), Expected(flavour, file));
}

void TstDesktopGSettings::plainPictureAfterSpanning_data()
{
    QTest::addColumn<QString>("before");     // the placement before the composed picture
    QTest::addColumn<QString>("meanwhile");  // the user's change while it spans, or empty
    QTest::addColumn<int>("position");       // a position asked for while it spans, or -1
    QTest::addColumn<QString>("after");      // picture-options after the next plain picture

    QTest::newRow("the user's placement comes back") << "centered" << "" << -1 << "centered";
    QTest::newRow("none comes back as zoom") << "none" << "" << -1 << "zoom";
    QTest::newRow("a spanned of the user's own stays") << "spanned" << "" << -1 << "spanned";
    QTest::newRow("the user's change while spanning stays") << "scaled" << "wallpaper" << -1 << "wallpaper";
    QTest::newRow("a position asked for since stays") << "scaled" << "" << int(PicturePosition::Tile) << "wallpaper";
}

// The box for a picture per monitor goes off: the next ordinary picture must not be
// stretched over every monitor by the "spanned" the composed one needed.
void TstDesktopGSettings::plainPictureAfterSpanning()
{
    QFETCH(QString, before);
    QFETCH(QString, meanwhile);
    QFETCH(int, position);
    QFETCH(QString, after);

    const char *schema = "org.gnome.desktop.background";
    Set(schema, "picture-options", before);
    const QString composed = sharedHome().path(QStringLiteral("composed.bmp"));
    const QString plain = sharedHome().path(QStringLiteral("plain.bmp"));
    QVERIFY(SaveSolidPicture(composed, qRgb(1, 2, 3), QSize(200, 50)));
    QVERIFY(SaveSolidPicture(plain, qRgb(3, 2, 1)));

    GSettingsWallpaper desktop(Flavour::Gnome);
    QVERIFY(desktop.setSpannedWallpaper(composed));
    QVERIFY(desktop.setSpannedWallpaper(composed)); // the next change spans again
    QCOMPARE(Get(schema, "picture-options"), QStringLiteral("spanned"));
    if (!meanwhile.isEmpty())
        Set(schema, "picture-options", meanwhile);
    if (position >= 0)
        QVERIFY(desktop.setWallpaper(composed, PicturePosition(position)));
    QVERIFY(desktop.setWallpaper(plain));
    QCOMPARE(Get(schema, "picture-options"), after);
    QCOMPARE(Get(schema, "picture-uri"), Expected(Flavour::Gnome, plain));

    // From then on the plain picture keeps whatever placement there is.
    Set(schema, "picture-options", QStringLiteral("spanned"));
    QVERIFY(desktop.setWallpaper(plain));
    QCOMPARE(Get(schema, "picture-options"), QStringLiteral("spanned"));
}

void TstDesktopGSettings::mutterMonitors_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QList<Monitor>>("monitors");

    const auto two = [](QRect first, QRect second) {
        return QList<Monitor>{{QStringLiteral("Meta-0"), first, true}, {QStringLiteral("Meta-1"), second, false}};
    };
    // Physical layout (GNOME 43's default, and X11): the real pixels, whatever the scale.
    QTest::newRow("physical, side by side")
        << MutterState("1280x800", 1.0, "1280x800", 1280, 1.0, 0, 2) << two({0, 0, 1280, 800}, {1280, 0, 1280, 800});
    QTest::newRow("physical, scale 2 beside scale 1")
        << MutterState("2560x1600", 2.0, "1280x800", 2560, 1.0, 0, 2) << two({0, 0, 2560, 1600}, {2560, 0, 1280, 800});
    // Logical layout: GNOME stretches the picture over the logical layout, so a scale-1
    // monitor beside a scale-2 one takes twice its pixels of the picture (checked against
    // GNOME Shell 43's own screenshots).
    QTest::newRow("logical, scale 2 beside scale 1")
        << MutterState("2560x1600", 2.0, "1280x800", 1280, 1.0, 0, 1) << two({0, 0, 2560, 1600}, {2560, 0, 2560, 1600});
    QTest::newRow("logical, all scale 1")
        << MutterState("1920x1080", 1.0, "1280x1024", 1920, 1.0, 0, 1) << two({0, 0, 1920, 1080}, {1920, 0, 1280, 1024});
    QTest::newRow("rotated a quarter turn")
        << MutterState("1920x1080", 1.0, "1920x1080", 1920, 1.0, 1, 2) << two({0, 0, 1920, 1080}, {1920, 0, 1080, 1920});
    QTest::newRow("upside down") << MutterState("1920x1080", 1.0, "1920x1080", 1920, 1.0, 2, 2)
                                 << two({0, 0, 1920, 1080}, {1920, 0, 1920, 1080});
    QTest::newRow("not a state") << QByteArray("(uint32 2, @a{sv} {})") << QList<Monitor>{};
}

void TstDesktopGSettings::mutterMonitors()
{
    QFETCH(QByteArray, state);
    QFETCH(QList<Monitor>, monitors);

    GError *error = nullptr;
    GVariant *parsed = g_variant_parse(nullptr, state.constData(), nullptr, nullptr, &error);
    QVERIFY2(parsed, error ? error->message : "");
    g_variant_ref_sink(parsed);
    const QList<Monitor> got = MutterMonitorsOf(parsed);
    g_variant_unref(parsed);
    QCOMPARE(got.size(), monitors.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].name, monitors[i].name);
        QCOMPARE(got[i].geometry, monitors[i].geometry);
        QCOMPARE(got[i].primary, monitors[i].primary);
    }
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
