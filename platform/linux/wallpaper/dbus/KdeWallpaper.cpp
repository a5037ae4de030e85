// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/dbus/KdeWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

// A JSON value is a JavaScript literal, once the two line separators JSON lets through raw
// are escaped too (older script engines end a line at them).
QString jsLiteral(const QJsonDocument &json)
{
    QString literal = QString::fromUtf8(json.toJson(QJsonDocument::Compact));
    literal.replace(QChar(0x2028), QLatin1String("\\u2028"));
    literal.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return literal;
}

QString jsStringLiteral(const QString &text)
{
    const QString array = jsLiteral(QJsonDocument(QJsonArray{text}));
    return array.mid(1, array.size() - 2);
}

// org.kde.image's FillMode: the Qt Image.fillMode values.
int fillMode(PicturePosition position)
{
    switch (position) {
    case PicturePosition::Fill: return 2;     // PreserveAspectCrop
    case PicturePosition::Fit: return 1;      // PreserveAspectFit
    case PicturePosition::Stretch: return 0;  // Stretch
    case PicturePosition::Center: return 6;   // Pad
    case PicturePosition::Tile: return 3;     // Tile
    }
    return 2;
}

// ES5 only: Plasma 5's early script engine knows no let, const or for-of. pick is a
// statement run for each desktop d that sets image, or skips the desktop.
QString imageScript(const QString &head, const QString &pick, std::optional<PicturePosition> position)
{
    QString script = head
        + QStringLiteral("var all = desktops();\n"
                         "for (var i = 0; i < all.length; i++) {\n"
                         "    var d = all[i];\n")
        + pick
        + QStringLiteral("    d.wallpaperPlugin = \"org.kde.image\";\n"
                         "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
                         "    d.writeConfig(\"Image\", image);\n");
    if (position)
        script += QStringLiteral("    d.writeConfig(\"FillMode\", %1);\n").arg(fillMode(*position));
    return script + QStringLiteral("}\n");
}

} // namespace

const QString KdeWallpaper::Service = QStringLiteral("org.kde.plasmashell");

KdeWallpaper::KdeWallpaper(QDBusConnection bus) : m_bus(std::move(bus)) {}

QString KdeWallpaper::script(const QString &file)
{
    return imageScript(QStringLiteral("var image = %1;\n").arg(jsStringLiteral(fileUri(file))), {}, std::nullopt);
}

QString KdeWallpaper::script(const QString &file, PicturePosition position)
{
    return imageScript(QStringLiteral("var image = %1;\n").arg(jsStringLiteral(fileUri(file))), {}, position);
}

QString KdeWallpaper::script(const QList<MonitorWallpaper> &wallpapers, PicturePosition position)
{
    QJsonObject images;
    for (const MonitorWallpaper &w : wallpapers)
        images.insert(w.monitor.name, fileUri(w.file));
    // A desktop of another activity on the same screen gets the same picture; one on no
    // screen (-1) or on a screen not named keeps its own.
    return imageScript(QStringLiteral("var images = %1;\n").arg(jsLiteral(QJsonDocument(images))),
                       QStringLiteral("    if (!images.hasOwnProperty(String(d.screen)))\n"
                                      "        continue;\n"
                                      "    var image = images[String(d.screen)];\n"),
                       position);
}

QString KdeWallpaper::monitorsScript()
{
    return QStringLiteral("var out = [];\n"
                          "for (var s = 0; s < screenCount; s++) {\n"
                          "    var g = screenGeometry(s);\n"
                          "    out.push([s, g.x, g.y, g.width, g.height]);\n"
                          "}\n"
                          "print(JSON.stringify(out));\n");
}

QList<Monitor> KdeWallpaper::monitorsFromOutput(const QString &output)
{
    // What other scripts printed before may precede it: the list is the last line.
    const QString last = output.trimmed().section(QLatin1Char('\n'), -1);
    const QJsonDocument json = QJsonDocument::fromJson(last.toUtf8());
    QList<Monitor> monitors;
    for (const QJsonValue &entry : json.array()) {
        const QJsonArray e = entry.toArray();
        if (e.size() != 5 || !e[0].isDouble())
            return {};
        Monitor m;
        m.name = QString::number(e[0].toInt());
        m.geometry = QRect(qRound(e[1].toDouble()), qRound(e[2].toDouble()), qRound(e[3].toDouble()),
                           qRound(e[4].toDouble()));
        // Plasma numbers the primary screen 0.
        m.primary = e[0].toInt() == 0;
        if (m.geometry.isEmpty())
            return {};
        monitors << m;
    }
    return monitors;
}

bool KdeWallpaper::evaluate(const QString &script, QString *output)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/PlasmaShell"),
                                                       QStringLiteral("org.kde.PlasmaShell"),
                                                       QStringLiteral("evaluateScript"));
    call << script;
    QDBusMessage reply;
    if (!busCall(m_bus, call, 20000, &reply))
        return false;
    if (output)
        *output = reply.arguments().value(0).toString();
    return true;
}

bool KdeWallpaper::setWallpaper(const QString &file)
{
    return evaluate(script(file));
}

QList<Monitor> KdeWallpaper::monitors()
{
    QString output;
    if (!evaluate(monitorsScript(), &output))
        return {};
    return monitorsFromOutput(output);
}

bool KdeWallpaper::setWallpaper(const QString &file, PicturePosition position)
{
    return evaluate(script(file, position));
}

bool KdeWallpaper::setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position)
{
    return !wallpapers.isEmpty() && evaluate(script(wallpapers, position));
}
