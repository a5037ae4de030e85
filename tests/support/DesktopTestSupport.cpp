// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/DesktopTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <sys/stat.h>

// ---- Child ---------------------------------------------------------------------------------

bool Child::start(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                   QString *error)
{
    // Standard error is folded into standard output so output() shows both in the order they
    // arrive, and a child that reads its input gets end of file at once instead of waiting.
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("%1 did not start: %2").arg(program, m_process.errorString());
        return false;
    }
    return true;
}

// Asks politely first and kills only after five seconds, so a stubborn child can hold the caller
// for about ten. A child that never started or has already ended is left alone, which makes a
// repeated call harmless.
void Child::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString Child::output()
{
    // readAll() drains the process buffer, so earlier output survives only in m_output. Decoding
    // the whole buffer each time keeps a multi-byte character intact when it arrives split over
    // two reads.
    m_output += m_process.readAll();
    return QString::fromLocal8Bit(m_output);
}

// ---- XServer -------------------------------------------------------------------------------

bool XServer::start(QSize size, QString *error)
{
    m_size = size;
    // 1280 by 720 becomes "1280x720x24"; grab() depends on the depth of 24.
    const QString screen = QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height());
    QProcess &p = m_process.process();
    // The display number is read from standard output, so warnings on standard error must not mix
    // with it; they are kept for the failure message.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // With -displayfd the server picks a free display itself and writes its number to descriptor 1
    // when it is ready for clients. Without -noreset it would reset as soon as its last client
    // left, for example after a grab().
    p.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                     QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                     QStringLiteral("-noreset")});
    if (!p.waitForStarted(5000)) {
        *error = QStringLiteral("Xvfb did not start: ") + p.errorString();
        return false;
    }
    QByteArray out;
    const QDeadlineTimer deadline(10000);
    // The number may come in pieces, so the loop reads until the newline, the deadline or the end
    // of the server.
    while (!out.contains('\n') && !deadline.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        out += p.readAllStandardOutput();
    }
    bool ok = false;
    // No output at all fails the conversion too, so a timeout and an early exit both end in the
    // error below.
    const int number = out.trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("Xvfb gave no display number: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    m_display = QStringLiteral(":%1").arg(number);
    return true;
}

namespace {

struct Free {
    void operator()(void *p) const noexcept { std::free(p); }
};
// xcb_connect() returns an object even when it fails, and that one must be disconnected as well.
struct Disconnect {
    void operator()(xcb_connection_t *c) const noexcept { xcb_disconnect(c); }
};

} // namespace

// The root as the screen shows it, windows included; a 24-bit TrueColor little-endian
// server, as Xvfb is here.
QImage XServer::grab() const
{
    std::unique_ptr<xcb_connection_t, Disconnect> c(xcb_connect(m_display.toLatin1().constData(), nullptr));
    if (xcb_connection_has_error(c.get()))
        return {};
    // Only the first screen is grabbed.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
    const auto cookie = xcb_get_image(c.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                      screen->width_in_pixels, screen->height_in_pixels, ~0u);
    std::unique_ptr<xcb_get_image_reply_t, Free> reply(xcb_get_image_reply(c.get(), cookie, nullptr));
    if (!reply)
        return {};
    const QSize s(screen->width_in_pixels, screen->height_in_pixels);
    // Four bytes a pixel: 640 by 480 needs 1228800 bytes. A shorter reply would make the image
    // below read past its end.
    if (xcb_get_image_data_length(reply.get()) < s.width() * s.height() * 4)
        return {};
    QImage image(xcb_get_image_data(reply.get()), s.width(), s.height(), s.width() * 4, QImage::Format_RGB32);
    // The image above only borrows the reply's memory, which is freed on return, so the caller
    // needs a deep copy.
    return image.copy();
}

// 0 means that there was no image. A black pixel reads as 0xff000000, so the two can be told
// apart.
QRgb XServer::centre() const
{
    const QImage image = grab();
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

QRgb XServer::pixel(QPoint at) const
{
    const QImage image = grab();
    // valid() is false for a null image as well as for a point outside the screen.
    return image.valid(at) ? image.pixel(at) : 0;
}

// ---- Home ----------------------------------------------------------------------------------

Home::Home()
{
    for (const char *sub : {".config", ".local/share", ".cache", "runtime"})
        QDir(m_dir.path()).mkpath(QLatin1String(sub));
    // The XDG rules demand a runtime directory that only its owner can enter.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString Home::path(const QString &relative) const
{
    return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
}

QProcessEnvironment Home::environment() const
{
    // Starts from the caller's environment so that PATH and the like still work. DISPLAY and the
    // session bus address are inherited too unless the caller replaces them.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    // These would lead a child to the desktop session the tests run in, or force another Qt
    // platform on it.
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "SWAYSOCK", "HYPRLAND_INSTANCE_SIGNATURE",
                             "SESSION_MANAGER", "XDG_SESSION_TYPE"})
        env.remove(QLatin1String(name));
    return env;
}

void Home::openToOthers() const
{
    auto open = [](const QString &p) { ::chmod(QFile::encodeName(p).constData(), 0755); };
    open(path());
    // Hidden is needed to reach .config, .local and .cache. Only directories are changed; files
    // keep their modes.
    QDirIterator it(path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        open(it.next());
}

// ---- SessionBus ----------------------------------------------------------------------------

bool SessionBus::start(const QProcessEnvironment &env, const QStringList &services, QString *error)
{
    const QString serviceDir = m_config.filePath(QStringLiteral("services"));
    QDir().mkpath(serviceDir);
    // The bus can activate only the services copied here. QFile::copy() does not overwrite, so a
    // name listed twice fails.
    for (const QString &service : services) {
        if (!QFile::copy(QStringLiteral("/usr/share/dbus-1/services/") + service, serviceDir + QLatin1Char('/') + service)) {
            *error = QStringLiteral("no D-Bus service file ") + service;
            return false;
        }
    }
    const QString config = m_config.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:dir=%1</listen>\n"
                   "  <servicedir>%2</servicedir>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n")
                   .arg(m_config.path(), serviceDir)
                   .toUtf8());
    // Closing flushes the buffered text, which the daemon must find complete when it starts.
    file.close();

    QProcess &p = m_process.process();
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // --nofork keeps the daemon as this process's own child, so stopping m_process ends it. The
    // socket gets a generated name in the configured directory, so the printed address is the only
    // way to learn it.
    p.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!p.waitForStarted(5000)) {
        *error = QStringLiteral("dbus-daemon did not start: ") + p.errorString();
        return false;
    }
    QByteArray out;
    const QDeadlineTimer deadline(10000);
    while (!out.contains('\n') && !deadline.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        out += p.readAllStandardOutput();
    }
    m_address = QString::fromLatin1(out.trimmed());
    if (m_address.isEmpty()) {
        *error = QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// ---- EnvironmentScope ----------------------------------------------------------------------

namespace {

// Makes the environment of the whole process equal to env: variables missing from it are removed,
// the others set.
void Apply(const QProcessEnvironment &env)
{
    const QProcessEnvironment now = QProcessEnvironment::systemEnvironment();
    for (const QString &name : now.keys())
        if (!env.contains(name))
            qunsetenv(name.toLocal8Bit().constData());
    for (const QString &name : env.keys())
        qputenv(name.toLocal8Bit().constData(), env.value(name).toLocal8Bit());
}

} // namespace

// The old environment is captured before Apply() changes it. Nested scopes must end in reverse
// order, or an older state comes back too late.
EnvironmentScope::EnvironmentScope(const QProcessEnvironment &env)
    : m_saved(QProcessEnvironment::systemEnvironment())
{
    Apply(env);
}

EnvironmentScope::~EnvironmentScope()
{
    Apply(m_saved);
}

// ---- pictures -------------------------------------------------------------------------------

bool SaveSolidPicture(const QString &path, QRgb colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // The format follows from the file extension. Quality 100 keeps JPEG colours close to the
    // original, though not always exact, hence the tolerance in SameColour().
    return image.save(path, nullptr, 100);
}

// Each channel is compared by itself and alpha is ignored: #ff0000 and #fa0305 differ by 5, 3 and
// 5, so they match with tolerance 5 but not with 4.
bool SameColour(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString ColourName(QRgb c)
{
    // The mask drops alpha and the padding keeps leading zeros: 0xff00a0ff gives "#00a0ff".
    return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
}

// A file that cannot be opened gives the same result as an empty one.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
