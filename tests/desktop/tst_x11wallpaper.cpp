// SPDX-License-Identifier: GPL-3.0-or-later
// The plain X11 back end against a private Xvfb: what ends up on the root window, what is
// published for other programs, and that replaced pixmaps do not pile up in the server.

#include "platform/linux/wallpaper/x11/X11RootWallpaper.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// xcb allocates replies with malloc, so they have to go back through free, not delete.
struct FreeDeleter {
    void operator()(void *p) const noexcept { std::free(p); }
};
// Owns an xcb reply. A failed request yields a null reply, which every user below tests before
// reading, except sync, which ignores the contents.
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// A private X server with one screen, gone when the object is.
class Xvfb {
public:
    // Covers tests that return early from a failed check: the server process is ended anyway.
    ~Xvfb() { stop(); }

    // Starts the server and waits until it has named its display. On failure it returns false and
    // fills *error, which must not be null. -noreset keeps the server from resetting itself, and
    // so dropping what was set on it, when its last client disconnects.
    bool start(QSize size, int depth, QString *error)
    {
        // For example "640x480x24".
        const QString screen = QStringLiteral("%1x%2x%3").arg(size.width()).arg(size.height()).arg(depth);
        m_process.setProcessChannelMode(QProcess::SeparateChannels); // its chatter only on failure
        // -displayfd 1: Xvfb picks a free display and writes its number to our pipe.
        m_process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                QStringLiteral("-screen"), QStringLiteral("0"), screen,
                                                QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                QStringLiteral("-noreset")});
        if (!m_process.waitForStarted(5000)) {
            *error = QStringLiteral("Xvfb did not start: ") + m_process.errorString();
            return false;
        }
        // The number may arrive in pieces, so reading goes on until the newline: "1" could be the
        // start of "12". The loop also ends after ten seconds in all or when the server exits.
        QByteArray out;
        const QDeadlineTimer deadline(10000);
        while (!out.contains('\n') && !deadline.hasExpired()
               && m_process.state() == QProcess::Running) {
            // At least 1 ms, since the deadline can pass between the loop's test and this call.
            m_process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
            out += m_process.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        // Digits without the newline may be cut short, so they are refused even if they parse.
        if (!out.contains('\n') || !ok) {
            *error = QStringLiteral("Xvfb gave no display number (got \"%1\"): %2")
                         .arg(QString::fromLatin1(out), QString::fromLocal8Bit(m_process.readAllStandardError()));
            // Comes after the message is built, which still needs the process's error output.
            stop();
            return false;
        }
        // Output of "99" and a newline becomes ":99". Until this point display() is empty.
        m_display = QStringLiteral(":%1").arg(number);
        return true;
    }

    // Asks the server to end, and kills it if it is still there after five seconds. Does nothing
    // when the process is not running, so cleanupTestCase and the destructor can both call it.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// The test's own view of the server.
class XClient {
public:
    // xcb_connect returns a connection object even on failure, so the error has to be asked for.
    // In that case m_screen stays null, and the other methods must not be used before ok() has
    // returned true.
    explicit XClient(const QString &display)
        : m_conn(xcb_connect(display.toLocal8Bit().constData(), nullptr))
    {
        if (!xcb_connection_has_error(m_conn.get()))
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn.get())).data;
    }

    // Also turns false later on if the server drops this connection, which
    // leavesOtherProgramsPixmapAlone relies on.
    bool ok() const { return m_screen && !xcb_connection_has_error(m_conn.get()); }
    xcb_connection_t *conn() const { return m_conn.get(); }
    xcb_window_t root() const { return m_screen->root; }
    QSize size() const { return {m_screen->width_in_pixels, m_screen->height_in_pixels}; }

    // The 0 asks the server to create the atom if it does not exist yet, so a property can be set
    // under a name nobody has used before.
    xcb_atom_t atom(const char *name) const
    {
        const auto cookie = xcb_intern_atom(conn(), 0, uint16_t(strlen(name)), name);
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(conn(), cookie, nullptr));
        return reply ? reply->atom : XCB_NONE;
    }

    // The PIXMAP a root property names, or 0.
    xcb_pixmap_t pixmapProperty(const char *name) const
    {
        // The length is counted in 32-bit units: 1 reads a single id.
        const auto cookie = xcb_get_property(conn(), 0, root(), atom(name), XCB_ATOM_PIXMAP, 0, 1);
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(conn(), cookie, nullptr));
        // A missing property is answered with format 0, and one of another type with no value
        // bytes, so both come out as 0 like a failed request.
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
            return 0;
        return *static_cast<const xcb_pixmap_t *>(xcb_get_property_value(reply.get()));
    }

    // Returns once the server has handled the change, so another connection sees it from then on.
    // Requests queued earlier on this connection, such as creating the pixmap, are handled before
    // it.
    void setPixmapProperty(const char *name, xcb_pixmap_t pixmap) const
    {
        xcb_change_property(conn(), XCB_PROP_MODE_REPLACE, root(), atom(name), XCB_ATOM_PIXMAP, 32, 1, &pixmap);
        sync();
    }

    void deleteProperty(const char *name) const
    {
        xcb_delete_property(conn(), root(), atom(name));
        sync();
    }

    // Size and depth of a drawable, or nothing when the server does not know it.
    std::optional<std::pair<QSize, int>> geometry(xcb_drawable_t drawable) const
    {
        // With no place given for the error, xcb drops it and returns null. The tests use this to
        // ask whether a pixmap still exists.
        Reply<xcb_get_geometry_reply_t> reply(
            xcb_get_geometry_reply(conn(), xcb_get_geometry(conn(), drawable), nullptr));
        if (!reply)
            return std::nullopt;
        return std::pair{QSize(reply->width, reply->height), int(reply->depth)};
    }

    // What a drawable shows, decoded with the root visual's masks (little-endian servers).
    QImage grab(xcb_drawable_t drawable) const
    {
        // The area read is that of the screen, whatever the drawable. A smaller pixmap makes the
        // server refuse the request, and the result is a null image, which Mismatches reports.
        const QSize s = size();
        const auto cookie = xcb_get_image(conn(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0,
                                          uint16_t(s.width()), uint16_t(s.height()), ~0u);
        Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(conn(), cookie, nullptr));
        if (!reply)
            return {};
        const xcb_visualtype_t *visual = rootVisual();
        const int bpp = bitsPerPixel(m_screen->root_depth);
        // Rows are padded to 32 bits: 640 pixels of 16 bits are 10240 bits, thus 320 units or 1280
        // bytes. A row of 3 such pixels, 48 bits, would take 8 bytes.
        const int stride = (s.width() * bpp + 31) / 32 * 4;
        const uint8_t *data = xcb_get_image_data(reply.get());
        QImage image(s, QImage::Format_RGB32);
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) {
                const uint8_t *p = data + y * stride + x * bpp / 8;
                uint32_t pixel = 0;
                // The lowest byte comes first, so byte b lands at bit 8 * b: the bytes 00 f8 give
                // 0xf800.
                for (int b = 0; b < bpp / 8; ++b)
                    pixel |= uint32_t(p[b]) << (8 * b);
                // The masks come from the root visual, so the same code reads 16-bit and 24-bit
                // screens.
                image.setPixel(x, y, qRgb(channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                                          channel(pixel, visual->blue_mask)));
            }
        }
        return image;
    }

    // A round trip: the server handles a connection's requests in order, so once this reply is
    // here all earlier ones have been carried out. The reply's contents do not matter and are
    // freed at once.
    void sync() const
    {
        Reply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(conn(), xcb_get_input_focus(conn()), nullptr));
    }

private:
    struct Disconnect {
        void operator()(xcb_connection_t *c) const noexcept { xcb_disconnect(c); }
    };

    // Looks through the visuals of each depth for the one the root window uses. The result points
    // into the connection's setup data and is valid as long as the connection.
    const xcb_visualtype_t *rootVisual() const
    {
        for (auto d = xcb_screen_allowed_depths_iterator(m_screen); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == m_screen->root_visual)
                    return v.data;
        return nullptr;
    }

    // Depth and storage size differ: a 24-bit pixmap usually takes 32 bits per pixel. The server's
    // format list tells which it is; 0 means it has no format for that depth.
    int bitsPerPixel(int depth) const
    {
        const xcb_setup_t *setup = xcb_get_setup(conn());
        const xcb_format_t *formats = xcb_setup_pixmap_formats(setup);
        for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i)
            if (formats[i].depth == depth)
                return formats[i].bits_per_pixel;
        return 0;
    }

    // Cuts one colour out of a pixel and stretches it to 0..255. With mask 0xf800 the shift is 11
    // and top is 31, so a field of 31 gives 255 and one of 16 gives 131. The mask must not be 0,
    // as top would then be 0 as well.
    static int channel(uint32_t pixel, uint32_t mask)
    {
        const uint32_t top = mask >> std::countr_zero(mask);
        return int(((pixel & mask) >> std::countr_zero(mask)) * 255 / top);
    }

    std::unique_ptr<xcb_connection_t, Disconnect> m_conn;
    // Points into data owned by m_conn, so it must not be used after the connection is closed.
    const xcb_screen_t *m_screen = nullptr;
};

// ---- test pictures ----------------------------------------------------------------------

const QRgb Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255), White = qRgb(255, 255, 255);

// Four solid quadrants: red, green on top, blue, white below.
QImage Quadrants(QSize size, QRgb tl = Red, QRgb tr = Green, QRgb bl = Blue, QRgb br = White)
{
    QImage image(size, QImage::Format_RGB32);
    // For odd sizes the right and lower quadrants get the extra pixel, so the whole picture is
    // painted; a new RGB32 image is not initialised.
    const int w = size.width() / 2, h = size.height() / 2;
    QPainter p(&image);
    p.fillRect(0, 0, w, h, QColor(tl));
    p.fillRect(w, 0, size.width() - w, h, QColor(tr));
    p.fillRect(0, h, w, size.height() - h, QColor(bl));
    p.fillRect(w, h, size.width() - w, size.height() - h, QColor(br));
    return image;
}

// Red, green, blue bands of 3/8, 2/8, 3/8 along the picture's long side.
QImage Bands(QSize size, Qt::Orientation along)
{
    QImage image(size, QImage::Format_RGB32);
    const int length = along == Qt::Horizontal ? size.width() : size.height();
    // Integer borders: a length of 400 gives 150 and 250, so the bands are 150, 100 and 150 long.
    const int a = length * 3 / 8, b = length * 5 / 8;
    QPainter p(&image);
    auto band = [&](int from, int to, QRgb colour) {
        const QRect r = along == Qt::Horizontal ? QRect(from, 0, to - from, size.height())
                                                : QRect(0, from, size.width(), to - from);
        p.fillRect(r, QColor(colour));
    };
    band(0, a, Red);
    band(a, b, Green);
    band(b, length, Blue);
    return image;
}

// The colour table holds each grey at the index of its own value, so grey pictures keep their
// look. Saved as BMP, the indexed image gives a file with 8 bits per pixel.
QImage GreyIndexed(const QImage &image)
{
    QList<QRgb> greys;
    for (int i = 0; i < 256; ++i)
        greys << qRgb(i, i, i);
    return image.convertToFormat(QImage::Format_Indexed8, greys);
}

// A point on the screen, in pixels, and the colour expected there.
struct Sample {
    QPoint at;
    QRgb colour;
};
using Samples = QList<Sample>;

// Where the quadrants land on a screen of that size: centres and points near every edge
// (the last rows travel in the last upload request).
Samples QuadrantSamples(QSize screen, QRgb tl = Red, QRgb tr = Green, QRgb bl = Blue, QRgb br = White)
{
    // 36 points, none at the middle, where scaling blends neighbouring colours. On 640 x 480 the
    // outermost ones are at x 6 and 636, y 4 and 477.
    Samples samples;
    for (double fy : {0.01, 0.25, 0.45, 0.55, 0.75, 0.995})
        for (double fx : {0.01, 0.25, 0.45, 0.55, 0.75, 0.995}) {
            const QRgb colour = fy < 0.5 ? (fx < 0.5 ? tl : tr) : (fx < 0.5 ? bl : br);
            samples << Sample{QPoint(int(fx * screen.width()), int(fy * screen.height())), colour};
        }
    return samples;
}

// Each channel may differ by up to the tolerance; alpha is ignored.
bool Near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Empty when every sample matches, else a list of the mismatches.
QString Mismatches(const QImage &screen, const Samples &samples, int tolerance)
{
    // Must not return an empty string, since that means success to the callers.
    if (screen.isNull())
        return QStringLiteral("could not read the screen");
    QStringList bad;
    for (const Sample &s : samples) {
        // Sample points have to lie inside the image; the callers compute them for the same screen
        // size.
        const QRgb got = screen.pixel(s.at);
        if (!Near(got, s.colour, tolerance))
            bad << QStringLiteral("(%1,%2) is #%3, expected #%4")
                       .arg(s.at.x()).arg(s.at.y())
                       .arg(got & 0xffffff, 6, 16, QLatin1Char('0'))
                       .arg(s.colour & 0xffffff, 6, 16, QLatin1Char('0'));
    }
    return bad.join(QStringLiteral("; "));
}

} // namespace

// Lets Samples travel through a test data column. The macro specialises a Qt template and so has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Samples)

class TstX11Wallpaper : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void showsPictureFillingScreen_data();
    void showsPictureFillingScreen();
    void publishesPixmapThatOutlivesSetter();
    void replacingFreesPreviousPixmap();
    void leavesOtherProgramsPixmapAlone_data();
    void leavesOtherProgramsPixmapAlone();
    void survivesStaleProperties();
    void rejectsUnreadableFile_data();
    void rejectsUnreadableFile();
    void display_data();
    void display();
    void rootFormats_data();
    void rootFormats();

private:
    // Writes a picture into the temporary folder and returns its path.
    QString save(const QImage &image, const QString &name, const char *format = nullptr) const;
    // Returns the file's path, or an empty string if saving or setting it failed.
    QString setKnownWallpaper();

    // Declared before m_x, so the client is destroyed before the server it is connected to.
    Xvfb m_server;
    std::unique_ptr<XClient> m_x;
    QTemporaryDir m_dir;
};

void TstX11Wallpaper::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    // The rows of showsPictureFillingScreen compute their expected colours for exactly this size.
    QVERIFY2(m_server.start(QSize(640, 480), 24, &error), qPrintable(error));
    m_x = std::make_unique<XClient>(m_server.display());
    QVERIFY2(m_x->ok(), "cannot connect to our Xvfb");
    QCOMPARE(m_x->size(), QSize(640, 480));
}

void TstX11Wallpaper::cleanupTestCase()
{
    // Disconnects while the server is still running.
    m_x.reset();
    m_server.stop();
}

QString TstX11Wallpaper::save(const QImage &image, const QString &name, const char *format) const
{
    const QString path = m_dir.filePath(name);
    // Without a format Qt goes by the file's extension. The quality of 95 keeps JPEG losses within
    // that row's tolerance. Failure gives an empty path.
    if (!image.save(path, format, 95))
        return {};
    return path;
}

// A wallpaper whose look the failure cases can compare against.
QString TstX11Wallpaper::setKnownWallpaper()
{
    // The quadrants are coloured unlike those of the other tests, so the picture cannot be
    // mistaken for one they left behind.
    const QString file = save(Quadrants(QSize(64, 48), Blue, Red, Green, Blue), QStringLiteral("known.bmp"));
    if (file.isEmpty() || !X11RootWallpaper(m_server.display()).setWallpaper(file))
        return {};
    return file;
}

void TstX11Wallpaper::showsPictureFillingScreen_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<Samples>("samples");
    // Largest difference allowed per colour channel.
    QTest::addColumn<int>("tolerance");

    // Has to agree with the size given to the server in initTestCase.
    const QSize screen(640, 480);
    QTest::newRow("24-bit BMP, screen proportions")
        << Quadrants(QSize(160, 120)) << QByteArray("bmp") << QuadrantSamples(screen) << 2;

    // Four greys, so a picture upside down or mirrored shows up.
    const QRgb g1 = qRgb(0x20, 0x20, 0x20), g2 = qRgb(0x60, 0x60, 0x60), g3 = qRgb(0xa0, 0xa0, 0xa0),
               g4 = qRgb(0xe0, 0xe0, 0xe0);
    QTest::newRow("8-bit BMP with colour table")
        << GreyIndexed(Quadrants(QSize(160, 120), g1, g2, g3, g4)) << QByteArray("bmp")
        << QuadrantSamples(screen, g1, g2, g3, g4) << 2;

    // JPEG is lossy and blurs colour at the borders, hence the wider tolerance.
    QTest::newRow("JPEG") << Quadrants(QSize(320, 240)) << QByteArray("jpg") << QuadrantSamples(screen) << 16;

    // Same proportions as the screen but 2.5 times its size, so it has to be scaled down and not
    // merely cut to fit.
    QTest::newRow("larger than the screen")
        << Quadrants(QSize(1600, 1200)) << QByteArray("bmp") << QuadrantSamples(screen) << 2;

    // 2:1 on 4:3 fills the height, so a quarter of the width is cut off at each side:
    // red 0..200, green 200..440, blue 440..640. Stretched, red would reach 240;
    // letterboxed, the top and bottom would be black.
    QTest::newRow("wider picture cropped at the sides")
        << Bands(QSize(400, 200), Qt::Horizontal) << QByteArray("bmp")
        << Samples{{{100, 240}, Red}, {{225, 240}, Green}, {{320, 240}, Green}, {{415, 240}, Green},
                    {{540, 240}, Blue}, {{320, 5}, Green}, {{320, 475}, Green}, {{5, 5}, Red}, {{634, 474}, Blue}}
        << 2;

    // 1:2 on 4:3 fills the width; 400 of the 1280 scaled rows are cut off at top and bottom:
    // red 0..80, green 80..400, blue 400..480.
    QTest::newRow("taller picture cropped top and bottom")
        << Bands(QSize(200, 400), Qt::Vertical) << QByteArray("bmp")
        << Samples{{{320, 40}, Red}, {{320, 100}, Green}, {{320, 240}, Green}, {{320, 380}, Green},
                    {{320, 440}, Blue}, {{5, 240}, Green}, {{634, 240}, Green}, {{5, 5}, Red}, {{634, 474}, Blue}}
        << 2;
}

void TstX11Wallpaper::showsPictureFillingScreen()
{
    QFETCH(QImage, picture);
    QFETCH(QByteArray, format);
    QFETCH(Samples, samples);
    QFETCH(int, tolerance);

    // Rows of the same format write to the same path, so the setter sees one file name with
    // changing contents.
    const QString file = save(picture, QStringLiteral("wallpaper.") + QString::fromLatin1(format));
    QVERIFY(!file.isEmpty());
    if (picture.format() == QImage::Format_Indexed8) {
        QFile bmp(file);
        QVERIFY(bmp.open(QIODevice::ReadOnly));
        QCOMPARE(int(uchar(bmp.read(30).at(28))), 8); // the fixture really is an 8-bit BMP
    }

    // The setter is a temporary and gone at the end of this statement; what is read below has to
    // stand without it.
    QVERIFY(X11RootWallpaper(m_server.display()).setWallpaper(file));

    // Reads the root window itself, not the published pixmap, so this shows what a user would see.
    const QString bad = Mismatches(m_x->grab(m_x->root()), samples, tolerance);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));
}

// Pseudo-transparent programs read the picture from the pixmap the properties name, long
// after the setter has disconnected.
void TstX11Wallpaper::publishesPixmapThatOutlivesSetter()
{
    const QString file = save(Quadrants(QSize(160, 120)), QStringLiteral("published.bmp"));
    QVERIFY(X11RootWallpaper(m_server.display()).setWallpaper(file));

    const xcb_pixmap_t pixmap = m_x->pixmapProperty("_XROOTPMAP_ID");
    QVERIFY(pixmap != 0);
    // Both properties naming the same pixmap is what marks it as one that a later setter may free.
    QCOMPARE(m_x->pixmapProperty("ESETROOT_PMAP_ID"), pixmap);
    QCOMPARE(X11RootWallpaper::rootPixmap(m_server.display()), quint32(pixmap));

    const auto geometry = m_x->geometry(pixmap);
    QVERIFY2(geometry, "the published pixmap is gone");
    // The pixmap has the size of the screen, not that of the 160 x 120 picture, and the depth of
    // the root window.
    QCOMPARE(geometry->first, m_x->size());
    QCOMPARE(geometry->second, 24);
    // The contents have to be right too, as they are read here from the pixmap and not from the
    // window.
    const QString bad = Mismatches(m_x->grab(pixmap), QuadrantSamples(m_x->size()), 2);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));
}

// The program changes the wallpaper every few minutes; each change must free the last one.
void TstX11Wallpaper::replacingFreesPreviousPixmap()
{
    const QString first = save(Quadrants(QSize(160, 120)), QStringLiteral("first.bmp"));
    const QString second = save(Quadrants(QSize(160, 120), White, Blue, Green, Red), QStringLiteral("second.bmp"));
    // One setter object makes both changes, unlike in most tests, which use a new one per call.
    X11RootWallpaper wallpaper(m_server.display());

    QVERIFY(wallpaper.setWallpaper(first));
    const xcb_pixmap_t old = m_x->pixmapProperty("_XROOTPMAP_ID");
    // Shows that the first pixmap did exist, without which its absence further down would prove
    // nothing.
    QVERIFY(m_x->geometry(old));

    QVERIFY(wallpaper.setWallpaper(second));
    const xcb_pixmap_t current = m_x->pixmapProperty("_XROOTPMAP_ID");
    // With equal ids the next check would be looking at the new pixmap instead of the old one.
    QVERIFY(current != old);
    QVERIFY2(!m_x->geometry(old), "the replaced wallpaper's pixmap is still on the server");
    QVERIFY(m_x->geometry(current));

    const QString bad = Mismatches(m_x->grab(m_x->root()), QuadrantSamples(m_x->size(), White, Blue, Green, Red), 2);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));
}

// A pixmap the two properties do not both name belongs to a running program (a desktop,
// say): freeing it would kill that program's connection.
void TstX11Wallpaper::leavesOtherProgramsPixmapAlone_data()
{
    QTest::addColumn<bool>("esetrootSet");
    QTest::newRow("only _XROOTPMAP_ID set") << false;
    QTest::newRow("ESETROOT_PMAP_ID names another pixmap") << true;
}

void TstX11Wallpaper::leavesOtherProgramsPixmapAlone()
{
    QFETCH(bool, esetrootSet);

    // Plays the running program. Its pixmaps belong to this connection, which has to stay open to
    // the end of the test.
    XClient desktop(m_server.display());
    QVERIFY(desktop.ok());
    const xcb_pixmap_t shown = xcb_generate_id(desktop.conn());
    const xcb_pixmap_t other = xcb_generate_id(desktop.conn());
    xcb_create_pixmap(desktop.conn(), 24, shown, desktop.root(), 16, 16);
    xcb_create_pixmap(desktop.conn(), 24, other, desktop.root(), 16, 16);
    // Setting the property waits for the server, so both pixmaps exist by the time the setter
    // runs.
    desktop.setPixmapProperty("_XROOTPMAP_ID", shown);
    // Earlier tests leave both properties set on the shared server, so the row without the second
    // one has to delete it explicitly.
    if (esetrootSet)
        desktop.setPixmapProperty("ESETROOT_PMAP_ID", other);
    else
        desktop.deleteProperty("ESETROOT_PMAP_ID");

    const QString file = save(Quadrants(QSize(160, 120)), QStringLiteral("over-desktop.bmp"));
    QVERIFY(X11RootWallpaper(m_server.display()).setWallpaper(file));

    // The picture is still replaced: the property names the setter's pixmap now, only the old one
    // is left in place.
    QVERIFY(m_x->pixmapProperty("_XROOTPMAP_ID") != shown);
    // Asked over the program's own connection, so the answer fails both when the pixmap was freed
    // and when the connection was cut.
    QVERIFY2(desktop.geometry(shown), "the other program was killed");
    QVERIFY(desktop.ok());
}

// Both properties still name a pixmap whose owner is long gone, and the server may hand
// that owner's ids to the setter's own connection: the setter must not free itself.
void TstX11Wallpaper::survivesStaleProperties()
{
    xcb_pixmap_t stale = 0;
    {
        // Closing this connection at the end of the block destroys its pixmap, while the
        // properties on the root window stay and go on naming it.
        XClient gone(m_server.display());
        QVERIFY(gone.ok());
        stale = xcb_generate_id(gone.conn());
        xcb_create_pixmap(gone.conn(), 24, stale, gone.root(), 16, 16);
        gone.setPixmapProperty("_XROOTPMAP_ID", stale);
        gone.setPixmapProperty("ESETROOT_PMAP_ID", stale);
    }
    QTRY_VERIFY(!m_x->geometry(stale)); // the server notices the disconnect in its own time

    const QString file = save(Quadrants(QSize(160, 120)), QStringLiteral("after-stale.bmp"));
    QVERIFY(X11RootWallpaper(m_server.display()).setWallpaper(file));
    // Not compared with the stale id: the server may have given out the same number again, and
    // that would be no failure.
    const xcb_pixmap_t current = m_x->pixmapProperty("_XROOTPMAP_ID");
    QVERIFY(m_x->geometry(current));
    const QString bad = Mismatches(m_x->grab(m_x->root()), QuadrantSamples(m_x->size()), 2);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));
}

void TstX11Wallpaper::rejectsUnreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    // A null QByteArray means that no file is written; the empty but non-null one in the next row
    // makes a file of 0 bytes.
    QTest::newRow("missing file") << QStringLiteral("missing.bmp") << QByteArray();
    QTest::newRow("empty file") << QStringLiteral("empty.bmp") << QByteArray("");
    QTest::newRow("text") << QStringLiteral("notes.bmp") << QByteArray("this is not a picture\n");
    // The length is given because the bytes include zeros, at which a plain string constructor
    // would stop.
    QTest::newRow("BMP header only") << QStringLiteral("cut.bmp")
                                     << QByteArray("BM\x36\x10\x0e\x00\0\0\0\0\x36\0\0\0", 14);
}

void TstX11Wallpaper::rejectsUnreadableFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);

    // Puts a valid wallpaper in place first, so there is something a failed call could damage.
    QVERIFY(!setKnownWallpaper().isEmpty());
    const xcb_pixmap_t before = m_x->pixmapProperty("_XROOTPMAP_ID");
    const QImage screenBefore = m_x->grab(m_x->root());

    const QString path = m_dir.filePath(name);
    // The file object ends with this block, which flushes and closes the file before the setter
    // reads it.
    if (!content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QVERIFY(!X11RootWallpaper(m_server.display()).setWallpaper(path));

    // A rejected file must change nothing: both properties keep their value, the pixmap they name
    // still exists, and the screen is the same pixel for pixel.
    QCOMPARE(m_x->pixmapProperty("_XROOTPMAP_ID"), before);
    QCOMPARE(m_x->pixmapProperty("ESETROOT_PMAP_ID"), before);
    QVERIFY(m_x->geometry(before));
    QVERIFY(m_x->grab(m_x->root()) == screenBefore);
}

void TstX11Wallpaper::display_data()
{
    QTest::addColumn<QString>("display");     // "<server>" stands for our Xvfb
    QTest::addColumn<QString>("environment"); // $DISPLAY during the call; null: unset
    QTest::addColumn<bool>("accepted");

    // A display number nobody serves.
    int unused = 4000;
    // An X server on a local display keeps a socket file under this name. The search starts at
    // 4000 and goes up until there is none.
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused)))
        ++unused;
    const QString nobody = QStringLiteral(":%1").arg(unused);
    const QString server = QStringLiteral("<server>");

    QTest::newRow("named display") << server << QString() << true;
    QTest::newRow("empty name uses $DISPLAY") << QString() << server << true;
    // $DISPLAY leads nowhere here, so success shows that the given name was used. In the next row
    // it is the other way round: a working $DISPLAY must not rescue a bad name.
    QTest::newRow("named display wins over $DISPLAY") << server << nobody << true;
    QTest::newRow("no server there") << nobody << server << false;
    QTest::newRow("not a display name") << QStringLiteral("not a display") << server << false;
    QTest::newRow("no name and no $DISPLAY") << QString() << QString() << false;
}

void TstX11Wallpaper::display()
{
    QFETCH(QString, display);
    QFETCH(QString, environment);
    QFETCH(bool, accepted);
    // Fills in the real display, known only once the server runs. Replacing in a null string
    // leaves it null, which the isNull test further down needs to tell "unset" from a value.
    display.replace(QStringLiteral("<server>"), m_server.display());
    environment.replace(QStringLiteral("<server>"), m_server.display());

    const QByteArray saved = qgetenv("DISPLAY");
    const bool hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    // Set up before the variable is touched. A failing QCOMPARE returns from the function, and the
    // guard still puts $DISPLAY back for later tests, or removes it if there was none.
    auto restore = qScopeGuard([&] {
        if (hadDisplay)
            qputenv("DISPLAY", saved);
        else
            qunsetenv("DISPLAY");
    });
    if (environment.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", environment.toLocal8Bit());

    // Removes what earlier tests published, so a value found afterwards comes from this call.
    m_x->deleteProperty("_XROOTPMAP_ID");
    const QString file = save(Quadrants(QSize(160, 120)), QStringLiteral("display.bmp"));
    QCOMPARE(X11RootWallpaper(display).setWallpaper(file), accepted);
    // Success has to show on our own server; a setter that reported true after reaching another
    // one would fail here.
    QCOMPARE(m_x->pixmapProperty("_XROOTPMAP_ID") != 0, accepted);
}

// Screens other than the usual 24-bit one, each on a server of its own.
void TstX11Wallpaper::rootFormats_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("tolerance");

    // With 16 bits for three colours a channel has five or six bits; steps of a five-bit one are
    // about 8 of 255 apart.
    QTest::newRow("16-bit TrueColor") << QSize(640, 480) << 16 << true << 8;
    // 2400 x 1800 x 4 bytes is more than one request may carry (16 MiB with BIG-REQUESTS).
    QTest::newRow("24-bit, more than one request") << QSize(2400, 1800) << 24 << true << 2;
    // The tolerance is not used in this row, since the test returns before comparing colours.
    QTest::newRow("8-bit PseudoColor is refused") << QSize(640, 480) << 8 << false << 0;
}

void TstX11Wallpaper::rootFormats()
{
    QFETCH(QSize, size);
    QFETCH(int, depth);
    QFETCH(bool, accepted);
    QFETCH(int, tolerance);

    // Declared before the client, so at the end of the test the client disconnects first and the
    // server is stopped after it.
    Xvfb server;
    QString error;
    QVERIFY2(server.start(size, depth, &error), qPrintable(error));
    const XClient x(server.display());
    QVERIFY(x.ok());

    const QString file = save(Quadrants(QSize(160, 120)), QStringLiteral("formats.bmp"));
    QCOMPARE(X11RootWallpaper(server.display()).setWallpaper(file), accepted);
    if (!accepted) {
        // The server is new and no other setter has used it, so the property must still be
        // missing, which reads as 0.
        QCOMPARE(x.pixmapProperty("_XROOTPMAP_ID"), xcb_pixmap_t(0));
        return;
    }
    const xcb_pixmap_t pixmap = x.pixmapProperty("_XROOTPMAP_ID");
    const auto geometry = x.geometry(pixmap);
    QVERIFY(geometry);
    // The pixmap has to match the depth of the screen, not that of the picture.
    QCOMPARE(geometry->second, depth);
    // The points scale with the screen: at 2400 x 1800 the lowest are at y 1791, so a missing or
    // misplaced last part of the upload shows up.
    const QString bad = Mismatches(x.grab(x.root()), QuadrantSamples(size), tolerance);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));
}

// The pictures are drawn with QImage alone, so the test program needs no GUI application and no
// display of its own.
QTEST_GUILESS_MAIN(TstX11Wallpaper)
#include "tst_x11wallpaper.moc"
