#include "tests/tst_desktopsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <sys/stat.h>

// ---- TChild ---------------------------------------------------------------------------------

bool TChild::start(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                   QString *error)
{
    FProcess.setProcessEnvironment(env);
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    FProcess.setStandardInputFile(QProcess::nullDevice());
    FProcess.start(program, arguments);
    if (!FProcess.waitForStarted(10000)) {
        *error = QStringLiteral("%1 did not start: %2").arg(program, FProcess.errorString());
        return false;
    }
    return true;
}

void TChild::stop()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
}

QString TChild::output()
{
    FOutput += FProcess.readAll();
    return QString::fromLocal8Bit(FOutput);
}

// ---- TXServer -------------------------------------------------------------------------------

bool TXServer::start(QSize size, QString *error)
{
    FSize = size;
    const QString screen = QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height());
    QProcess &p = FProcess.process();
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                     QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                     QStringLiteral("-noreset")});
    if (!p.waitForStarted(5000)) {
        *error = QStringLiteral("Xvfb did not start: ") + p.errorString();
        return false;
    }
    QByteArray out;
    const QDeadlineTimer deadline(10000);
    while (!out.contains('\n') && !deadline.hasExpired() && p.state() == QProcess::Running) {
        p.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        out += p.readAllStandardOutput();
    }
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("Xvfb gave no display number: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    FDisplay = QStringLiteral(":%1").arg(number);
    return true;
}

namespace {

struct TFree {
    void operator()(void *p) const noexcept { std::free(p); }
};
struct TDisconnect {
    void operator()(xcb_connection_t *c) const noexcept { xcb_disconnect(c); }
};

} // namespace

// The root as the screen shows it, windows included; a 24-bit TrueColor little-endian
// server, as Xvfb is here.
QImage TXServer::grab() const
{
    std::unique_ptr<xcb_connection_t, TDisconnect> c(xcb_connect(FDisplay.toLatin1().constData(), nullptr));
    if (xcb_connection_has_error(c.get()))
        return {};
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
    const auto cookie = xcb_get_image(c.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                      screen->width_in_pixels, screen->height_in_pixels, ~0u);
    std::unique_ptr<xcb_get_image_reply_t, TFree> reply(xcb_get_image_reply(c.get(), cookie, nullptr));
    if (!reply)
        return {};
    const QSize s(screen->width_in_pixels, screen->height_in_pixels);
    if (xcb_get_image_data_length(reply.get()) < s.width() * s.height() * 4)
        return {};
    QImage image(xcb_get_image_data(reply.get()), s.width(), s.height(), s.width() * 4, QImage::Format_RGB32);
    return image.copy();
}

QRgb TXServer::centre() const
{
    const QImage image = grab();
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

QRgb TXServer::pixel(QPoint at) const
{
    const QImage image = grab();
    return image.valid(at) ? image.pixel(at) : 0;
}

// ---- THome ----------------------------------------------------------------------------------

THome::THome()
{
    for (const char *sub : {".config", ".local/share", ".cache", "runtime"})
        QDir(FDir.path()).mkpath(QLatin1String(sub));
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString THome::path(const QString &relative) const
{
    return relative.isEmpty() ? FDir.path() : FDir.filePath(relative);
}

QProcessEnvironment THome::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "SWAYSOCK", "HYPRLAND_INSTANCE_SIGNATURE",
                             "SESSION_MANAGER", "XDG_SESSION_TYPE"})
        env.remove(QLatin1String(name));
    return env;
}

void THome::openToOthers() const
{
    auto open = [](const QString &p) { ::chmod(QFile::encodeName(p).constData(), 0755); };
    open(path());
    QDirIterator it(path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        open(it.next());
}

// ---- TSessionBus ----------------------------------------------------------------------------

bool TSessionBus::start(const QProcessEnvironment &env, const QStringList &services, QString *error)
{
    const QString serviceDir = FConfig.filePath(QStringLiteral("services"));
    QDir().mkpath(serviceDir);
    for (const QString &service : services) {
        if (!QFile::copy(QStringLiteral("/usr/share/dbus-1/services/") + service, serviceDir + QLatin1Char('/') + service)) {
            *error = QStringLiteral("no D-Bus service file ") + service;
            return false;
        }
    }
    const QString config = FConfig.filePath(QStringLiteral("bus.conf"));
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
                   .arg(FConfig.path(), serviceDir)
                   .toUtf8());
    file.close();

    QProcess &p = FProcess.process();
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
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
    FAddress = QString::fromLatin1(out.trimmed());
    if (FAddress.isEmpty()) {
        *error = QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// ---- TEnvironmentScope ----------------------------------------------------------------------

namespace {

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

TEnvironmentScope::TEnvironmentScope(const QProcessEnvironment &env)
    : FSaved(QProcessEnvironment::systemEnvironment())
{
    Apply(env);
}

TEnvironmentScope::~TEnvironmentScope()
{
    Apply(FSaved);
}

// ---- pictures -------------------------------------------------------------------------------

bool SaveSolidPicture(const QString &path, QRgb colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, nullptr, 100);
}

bool SameColour(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString ColourName(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
