// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/UPowerBattery.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace {

// Answers the battery question with a blocking property read while nobody watches, and from a
// cached value while watching. setWatching(true) connects the signal and then fills the cache;
// from there propertiesChanged() hands values to take(), which stores them and emits changed()
// only on a difference. A read that fails or times out counts as false.
const QString kService = QStringLiteral("org.freedesktop.UPower");
const QString kPath = QStringLiteral("/org/freedesktop/UPower");
const QString kInterface = QStringLiteral("org.freedesktop.UPower");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kOnBattery = QStringLiteral("OnBattery");
// A system bus that does not answer must not hold up the tray.
constexpr int kCallTimeoutMs = 2000;

} // namespace

UPowerBattery::UPowerBattery(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
}

bool UPowerBattery::readOnBattery() const
{
    if (!m_bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    get << kInterface << kOnBattery;
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;   // no UPower: a desktop computer, or a system without it
    // Properties.Get wraps its result in a D-Bus variant, which has to be unwrapped before
    // toBool().
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool UPowerBattery::onBattery() const
{
    return m_watching ? m_onBattery : readOnBattery();
}

void UPowerBattery::setWatching(bool on)
{
    if (on == m_watching || !m_bus.isConnected())
        return;
    const QString signal = QStringLiteral("PropertiesChanged");
    if (!on) {
        m_bus.disconnect(kService, kPath, kProperties, signal, this,
                         SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
        m_watching = false;
        return;
    }
    // Connected before the first read, so that no change falls between the two.
    m_watching = m_bus.connect(kService, kPath, kProperties, signal, this,
                               SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    // Set directly, not through take(): starting to watch emits nothing. If the connect failed,
    // m_watching is false and onBattery() goes on asking the bus.
    m_onBattery = readOnBattery();
}

void UPowerBattery::propertiesChanged(const QString &interface, const QVariantMap &changed,
                                      const QStringList &invalidated)
{
    if (interface != kInterface)
        return;
    // The signal either carries the new value or merely names the property as invalidated; the
    // second case needs a fresh read.
    if (const auto it = changed.constFind(kOnBattery); it != changed.constEnd())
        take(it->toBool());
    else if (invalidated.contains(kOnBattery))
        take(readOnBattery());
}

void UPowerBattery::take(bool onBattery)
{
    if (onBattery == m_onBattery)
        return;
    // Stored before the signal goes out, so a slot that calls onBattery() gets the new value.
    m_onBattery = onBattery;
    Q_EMIT changed();
}
