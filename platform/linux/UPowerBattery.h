// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the computer runs on battery, as UPower tells on the system bus: the property
// OnBattery of org.freedesktop.UPower at /org/freedesktop/UPower, read once when watching
// starts and then kept by its PropertiesChanged signals (no polling). Without UPower on the
// bus the computer counts as not on battery.

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class UPowerBattery : public QObject {
    Q_OBJECT

public:
    explicit UPowerBattery(const QDBusConnection &bus = QDBusConnection::systemBus(), QObject *parent = nullptr);

    // While watching the last value UPower sent, otherwise asked now.
    bool onBattery() const;

    void setWatching(bool watching);
    bool watching() const { return m_watching; }

Q_SIGNALS:
    // Only while watching, when onBattery() turned.
    void changed();

private Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    bool readOnBattery() const;
    void take(bool onBattery);

    QDBusConnection m_bus;
    bool m_watching = false;
    bool m_onBattery = false;
};
