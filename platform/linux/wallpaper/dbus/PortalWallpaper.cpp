// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/dbus/PortalWallpaper.h"

#include "platform/linux/wallpaper/WallpaperSupport.h"
#include "platform/linux/wallpaper/gsettings/MutterMonitors.h"
#include "platform/linux/wallpaper/x11/X11Screens.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <functional>
#include <optional>

const QString PortalWallpaper::Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalWallpaper::Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalWallpaper::Interface = QStringLiteral("org.freedesktop.portal.Wallpaper");

namespace {

const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Where the portal puts the request for a call carrying this handle_token: known before the
// call, so its answer can be listened for before it can be sent.
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService(); // ":1.52" gives "1_52"
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

QString nextToken()
{
    static int serial = 0;
    return QStringLiteral("lumiva%1").arg(++serial);
}

// Takes the Request's Response signal on a thread of its own, so the caller can wait for it
// without an event loop of its own: a timer tick or a tray click must not run in the middle
// of a change.
class ResponseWaiter : public QObject {
    Q_OBJECT
public:
    std::optional<uint> wait(int ms)
    {
        if (!m_answered.tryAcquire(1, ms))
            return std::nullopt;
        return m_response; // written before the release
    }

public Q_SLOTS:
    void response(uint response, const QVariantMap &)
    {
        m_response = response;
        m_answered.release();
    }

private:
    QSemaphore m_answered;
    uint m_response = 0;
};

class ResponseListener {
public:
    ResponseListener(QDBusConnection bus, QString path)
        : m_bus(std::move(bus))
        , m_path(std::move(path))
    {
        m_waiter.moveToThread(&m_thread);
        m_thread.start();
        m_listening = m_bus.connect(PortalWallpaper::Service, m_path, RequestInterface, QStringLiteral("Response"),
                                    &m_waiter, SLOT(response(uint,QVariantMap)));
    }
    ~ResponseListener()
    {
        if (m_listening)
            m_bus.disconnect(PortalWallpaper::Service, m_path, RequestInterface, QStringLiteral("Response"),
                             &m_waiter, SLOT(response(uint,QVariantMap)));
        m_thread.quit();
        m_thread.wait();
    }
    ResponseListener(const ResponseListener &) = delete;
    ResponseListener &operator=(const ResponseListener &) = delete;

    bool listening() const { return m_listening; }
    std::optional<uint> wait(int ms) { return m_waiter.wait(ms); }

private:
    QDBusConnection m_bus;
    QString m_path;
    QThread m_thread; // before the waiter: it stops only once the waiter has gone
    ResponseWaiter m_waiter;
    bool m_listening = false;
};

} // namespace

// The answer to a change that did not come within the wait: taken on the program's own thread
// (in its event loop), whenever it comes. Listening starts before the call, so no answer can
// slip between the wait and this.
class LateResponse : public QObject {
    Q_OBJECT
public:
    LateResponse(QString file, std::function<void(LateResponse *, uint)> answered)
        : m_file(std::move(file))
        , m_answered(std::move(answered))
    {
    }
    const QString &file() const { return m_file; }
    // Answered, or replaced by a later change: it reports nothing more and goes.
    bool done() const { return m_done; }
    void finish()
    {
        m_done = true;
        deleteLater();   // perhaps in the middle of its own slot
    }

public Q_SLOTS:
    void response(uint response, const QVariantMap &)
    {
        if (!m_done)
            m_answered(this, response);
    }

private:
    QString m_file;
    std::function<void(LateResponse *, uint)> m_answered;
    bool m_done = false;
};

PortalWallpaper::PortalWallpaper(QDBusConnection bus, int answerWaitMs)
    : m_bus(std::move(bus))
    , m_answerWaitMs(answerWaitMs)
    , m_unanswered(std::make_unique<QObject>())
{
}

PortalWallpaper::~PortalWallpaper() = default;

QList<LateResponse *> PortalWallpaper::unanswered() const
{
    QList<LateResponse *> open;
    for (QObject *child : m_unanswered->children())   // oldest first
        if (auto *late = qobject_cast<LateResponse *>(child); late && !late->done())
            open << late;
    return open;
}

void PortalWallpaper::replaceUnanswered(qsizetype count)
{
    const QList<LateResponse *> open = unanswered();
    for (LateResponse *late : open.first(qBound(qsizetype(0), count, open.size()))) {
        late->finish();
        if (m_lateAnswer)
            m_lateAnswer(late->file(), false);
    }
}

void PortalWallpaper::lateResponse(LateResponse *late, uint response)
{
    const bool shown = response == 0;
    qCDebug(lcWallpaper) << "portal: late answer" << response << "for" << late->file();
    if (shown)   // the desktop shows this one now, not any asked for before it
        replaceUnanswered(unanswered().indexOf(late));
    late->finish();
    if (m_lateAnswer)
        m_lateAnswer(late->file(), shown);
}

bool PortalWallpaper::available(const QDBusConnection &bus)
{
    if (!busServicePresent(bus, Service, true))
        return false;
    // The portal answers for every interface it knows; its version is there only then.
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << Interface << QStringLiteral("version");
    return busCall(bus, call, 5000);
}

QList<Monitor> PortalWallpaper::monitors()
{
    QList<Monitor> all = MutterMonitors();
    if (all.isEmpty())
        all = X11Monitors();
    if (all.isEmpty())
        return {};
    for (const Monitor &monitor : std::as_const(all))
        if (monitor.primary)
            return {monitor};
    return {all.constFirst()};
}

bool PortalWallpaper::setWallpaper(const QString &file)
{
    m_answerPending = false;
    if (!(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        qCDebug(lcWallpaper) << "portal: the bus cannot pass file descriptors";
        return false;
    }
    QFile picture(file);
    if (!picture.open(QIODevice::ReadOnly)) {
        qCDebug(lcWallpaper) << "portal: cannot open" << file;
        return false;
    }
    const QString token = nextToken();
    const QString request = requestPath(m_bus, token);
    ResponseListener listener(m_bus, request);
    auto late = std::make_unique<LateResponse>(file, [this](LateResponse *answered, uint response) {
        lateResponse(answered, response);
    });
    const bool listeningLate = m_bus.connect(Service, request, RequestInterface, QStringLiteral("Response"), late.get(),
                                             SLOT(response(uint,QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("SetWallpaperFile"));
    // Desktop and lock screen alike, and no confirmation dialog in the middle of a timer tick.
    const QVariantMap options{{QStringLiteral("show-preview"), false},
                              {QStringLiteral("set-on"), QStringLiteral("both")},
                              {QStringLiteral("handle_token"), token}};
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(picture.handle())) << options;
    QDBusMessage reply;
    if (!busCall(m_bus, call, 10000, &reply))
        return false;

    const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (!listener.listening() || handle != request) {
        // A portal from before request tokens: its answer cannot be told from others'.
        qCDebug(lcWallpaper) << "portal: no answer to wait for at" << handle;
        return true;
    }
    const std::optional<uint> response = listener.wait(m_answerWaitMs);
    if (!response) {
        if (!listeningLate)
            return true;
        // The user may be asked: the answer counts whenever it comes. Only so many stay open.
        qCDebug(lcWallpaper) << "portal: no answer yet; the user may be asked";
        late.release()->setParent(m_unanswered.get());
        replaceUnanswered(unanswered().size() - kMaxUnanswered);
        m_answerPending = true;
        return true;
    }
    if (*response != 0) {
        // 1: the user said no; 2: refused (the permission is "no") or failed.
        qCDebug(lcWallpaper) << "portal: refused, response" << *response;
        return false;
    }
    replaceUnanswered(unanswered().size());
    return true;
}

#include "PortalWallpaper.moc"
