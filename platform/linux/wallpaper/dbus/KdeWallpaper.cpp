// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/dbus/KdeWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A JSON string is a JavaScript string literal, once the two line separators JSON lets
// through raw are escaped too (older script engines end a line at them).
QString jsStringLiteral(const QString &text)
{
    QString array = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    QString literal = array.mid(1, array.size() - 2);
    literal.replace(QChar(0x2028), QLatin1String("\\u2028"));
    literal.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return literal;
}

} // namespace

const QString KdeWallpaper::Service = QStringLiteral("org.kde.plasmashell");

KdeWallpaper::KdeWallpaper(QDBusConnection bus) : m_bus(std::move(bus)) {}

QString KdeWallpaper::script(const QString &file)
{
    // ES5 only: Plasma 5's early script engine knows no let, const or for-of.
    return QStringLiteral(
               "var image = %1;\n"
               "var all = desktops();\n"
               "for (var i = 0; i < all.length; i++) {\n"
               "    var d = all[i];\n"
               "    d.wallpaperPlugin = \"org.kde.image\";\n"
               "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
               "    d.writeConfig(\"Image\", image);\n"
               "}\n")
        .arg(jsStringLiteral(fileUri(file)));
}

bool KdeWallpaper::setWallpaper(const QString &file)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/PlasmaShell"),
                                                       QStringLiteral("org.kde.PlasmaShell"),
                                                       QStringLiteral("evaluateScript"));
    call << script(file);
    return busCall(m_bus, call, 20000);
}
