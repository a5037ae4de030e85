// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/ControlBusClient.h"

#include "platform/linux/ControlBusObject.h"
#include "platform/linux/SingleInstance.h"

#include <QDBusError>
#include <QDBusMessage>

namespace {

QString noCopyText()
{
    return QStringLiteral("本会话中没有正在运行的 Lumiva桌面壁纸软件。");
}

} // namespace

ControlBusClient::ControlBusClient(QDBusConnection bus, int timeoutMs)
    : m_bus(std::move(bus))
    , m_timeoutMs(timeoutMs)
{
}

RemoteReply ControlBusClient::send(RemoteCommand command) const
{
    // Without a session bus no copy can be reached (one on the lock-file claim hears nothing).
    if (!m_bus.isConnected())
        return {RemoteStatus::NoCopy, noCopyText() + QStringLiteral("（没有会话总线）")};
    // remoteMethodName must spell the command like the matching scriptable slot of
    // ControlBusObject, or the running copy knows no such method.
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(SingleInstance::kBusName), QString::fromLatin1(ControlBusObject::kObjectPath),
        QString::fromLatin1(ControlBusObject::kInterface), QString::fromLatin1(remoteMethodName(command)));
    // Blocks the calling thread until a reply, an error or the end of m_timeoutMs.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_timeoutMs);
    // ControlBusObject answers a refused command with a D-Bus error, so any other reply means it
    // was carried out and has no content to read.
    if (reply.type() != QDBusMessage::ErrorMessage)
        return {};
    const QDBusError::ErrorType error = QDBusError(reply).type();
    if (error == QDBusError::ServiceUnknown)
        return {RemoteStatus::NoCopy, noCopyText()};
    // A timeout does not tell whether the command ran: a slow copy may still carry it out after
    // the wait ends.
    if (error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut)
        return {RemoteStatus::NoCopy, QStringLiteral("正在运行的 Lumiva桌面壁纸软件 没有及时回答。")};
    // The message comes from ControlBusObject::answer and already says why the command failed, so
    // it is passed on unchanged.
    if (reply.errorName() == QLatin1String(ControlBusObject::kFailedError))
        return {RemoteStatus::Failed, reply.errorMessage()};
    // An older copy without the method, say: its bus's own words.
    return {RemoteStatus::Failed, QStringLiteral("正在运行的 Lumiva桌面壁纸软件 未能执行命令：%1").arg(reply.errorMessage())};
}
