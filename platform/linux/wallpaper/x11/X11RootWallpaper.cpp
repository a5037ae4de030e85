// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/wallpaper/x11/X11RootWallpaper.h"

#include "platform/linux/wallpaper/x11/X11Screens.h"

#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcX11Wallpaper, "lumiva.wallpaper.x11", QtCriticalMsg)   // a failed change is not reported

// ---- xcb handles ------------------------------------------------------------------------

struct FreeDeleter {
    void operator()(void *p) const noexcept { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// xcb_disconnect drops unsent requests; the last frees and mode changes must reach the server.
struct Disconnect {
    void operator()(xcb_connection_t *c) const noexcept
    {
        xcb_flush(c);
        xcb_disconnect(c);
    }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// A pixmap or GC id this call created; freed on the server unless released for good.
class ServerId {
public:
    using Free = xcb_void_cookie_t (*)(xcb_connection_t *, uint32_t);

    ServerId(xcb_connection_t *c, Free free) : m_conn(c), m_free(free), m_id(xcb_generate_id(c)) {}
    ~ServerId()
    {
        if (m_id != 0)
            m_free(m_conn, m_id);
    }
    ServerId(const ServerId &) = delete;
    ServerId &operator=(const ServerId &) = delete;

    uint32_t id() const { return m_id; }
    uint32_t release() { return std::exchange(m_id, 0); }

private:
    xcb_connection_t *m_conn;
    Free m_free;
    uint32_t m_id;
};

// What stops setting the root picture: caught below and logged, never shown to the user.
class X11Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString &why)
{
    throw X11Failure(why.toStdString());
}

Connection connect(const QString &display, int *screenNumber)
{
    const QByteArray name = display.toLocal8Bit();
    Connection c(xcb_connect(name.isEmpty() ? nullptr : name.constData(), screenNumber));
    if (!c || xcb_connection_has_error(c.get()))
        fail(QStringLiteral("cannot open display \"%1\"").arg(display));
    return c;
}

// Waits for the server's answer to one request; a broken connection counts as an error.
void check(xcb_connection_t *c, xcb_void_cookie_t cookie, const char *what)
{
    Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    if (error)
        fail(QStringLiteral("%1: X error %2").arg(QLatin1String(what)).arg(error->error_code));
    if (xcb_connection_has_error(c))
        fail(QStringLiteral("%1: connection lost").arg(QLatin1String(what)));
}

const xcb_screen_t &screenOf(xcb_connection_t *c, int number)
{
    int i = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it), ++i)
        if (i == number)
            return *it.data;
    fail(QStringLiteral("no screen %1").arg(number));
}

// ---- atoms and the root's pixmap properties ---------------------------------------------

struct RootAtoms {
    xcb_atom_t rootPmap = XCB_NONE;     // _XROOTPMAP_ID: read by pseudo-transparent programs
    xcb_atom_t esetrootPmap = XCB_NONE; // ESETROOT_PMAP_ID: tells the next setter what to free
};

RootAtoms internRootAtoms(xcb_connection_t *c, bool onlyIfExists)
{
    auto intern = [&](const char *name) {
        return xcb_intern_atom(c, onlyIfExists, uint16_t(strlen(name)), name);
    };
    const auto rootCookie = intern("_XROOTPMAP_ID");
    const auto esetCookie = intern("ESETROOT_PMAP_ID");
    auto answer = [&](xcb_intern_atom_cookie_t cookie) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
        if (!reply)
            fail(QStringLiteral("cannot intern the root pixmap atoms"));
        return reply->atom;
    };
    RootAtoms atoms;
    atoms.rootPmap = answer(rootCookie);
    atoms.esetrootPmap = answer(esetCookie);
    return atoms;
}

std::optional<xcb_pixmap_t> pixmapProperty(xcb_connection_t *c, xcb_window_t root, xcb_atom_t atom)
{
    if (atom == XCB_NONE)
        return std::nullopt;
    const auto cookie = xcb_get_property(c, 0, root, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32
        || xcb_get_property_value_length(reply.get()) < int(sizeof(xcb_pixmap_t)))
        return std::nullopt;
    return *static_cast<const xcb_pixmap_t *>(xcb_get_property_value(reply.get()));
}

// Frees the previous setter's pixmap the way Esetroot does: when both properties name the
// same pixmap, that pixmap belongs to a setter that kept it alive by retaining its client,
// and killing that client releases it. A pixmap named only in _XROOTPMAP_ID belongs to
// someone else (a desktop, a running program) and is left alone.
void freePreviousWallpaper(xcb_connection_t *c, xcb_window_t root, const RootAtoms &atoms)
{
    const auto current = pixmapProperty(c, root, atoms.rootPmap);
    const auto esetroot = pixmapProperty(c, root, atoms.esetrootPmap);
    if (!current || !esetroot || *current != *esetroot || *current == XCB_NONE)
        return;
    // Stale properties can name an id the server has since handed to us; never kill ourselves.
    const xcb_setup_t *setup = xcb_get_setup(c);
    if ((*current & ~setup->resource_id_mask) == setup->resource_id_base)
        return;
    // An error only means that client is already gone.
    Reply<xcb_generic_error_t>(xcb_request_check(c, xcb_kill_client_checked(c, *current)));
}

// ---- pixel layout of the root window ----------------------------------------------------

struct PixelLayout {
    uint8_t depth = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t scanlinePad = 0;
    bool msbFirst = false;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;

    int bytesPerPixel() const { return bitsPerPixel / 8; }
    int stride(int width) const
    {
        const int padBits = std::max<int>(scanlinePad, 8);
        return int((qint64(width) * bitsPerPixel + padBits - 1) / padBits * padBits / 8);
    }
};

const xcb_visualtype_t &rootVisual(const xcb_screen_t &screen)
{
    for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem; xcb_depth_next(&d)) {
        if (d.data->depth != screen.root_depth)
            continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen.root_visual)
                return *v.data;
    }
    fail(QStringLiteral("root visual not found"));
}

PixelLayout rootLayout(xcb_connection_t *c, const xcb_screen_t &screen)
{
    const xcb_visualtype_t &visual = rootVisual(screen);
    if (visual._class != XCB_VISUAL_CLASS_TRUE_COLOR)
        fail(QStringLiteral("root visual class %1 is not TrueColor").arg(visual._class));

    const xcb_setup_t *setup = xcb_get_setup(c);
    PixelLayout layout;
    layout.depth = screen.root_depth;
    layout.msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    layout.redMask = visual.red_mask;
    layout.greenMask = visual.green_mask;
    layout.blueMask = visual.blue_mask;
    const xcb_format_t *formats = xcb_setup_pixmap_formats(setup);
    for (int i = 0, n = xcb_setup_pixmap_formats_length(setup); i < n; ++i) {
        if (formats[i].depth == layout.depth) {
            layout.bitsPerPixel = formats[i].bits_per_pixel;
            layout.scanlinePad = formats[i].scanline_pad;
        }
    }
    const int bpp = layout.bitsPerPixel;
    if ((bpp != 16 && bpp != 24 && bpp != 32) || bpp < layout.depth)
        fail(QStringLiteral("unsupported root format: depth %1, %2 bits per pixel")
                 .arg(layout.depth).arg(bpp));
    return layout;
}

// 8-bit colour components to pixel bits, one table per channel, so any mask layout
// (8:8:8, 5:6:5, 10:10:10) costs three lookups per pixel.
class PixelEncoder {
public:
    explicit PixelEncoder(const PixelLayout &layout)
    {
        fill(m_red, layout.redMask);
        fill(m_green, layout.greenMask);
        fill(m_blue, layout.blueMask);
        // Bits of the depth outside the colour masks (alpha on depth 32): opaque.
        const uint32_t depthBits = layout.depth >= 32 ? ~0u : (1u << layout.depth) - 1;
        m_extra = depthBits & ~(layout.redMask | layout.greenMask | layout.blueMask);
    }

    uint32_t operator()(QRgb rgb) const
    {
        return m_red[qRed(rgb)] | m_green[qGreen(rgb)] | m_blue[qBlue(rgb)] | m_extra;
    }

private:
    using Table = std::array<uint32_t, 256>;

    static void fill(Table &table, uint32_t mask)
    {
        const int shift = mask ? std::countr_zero(mask) : 0;
        const uint32_t top = mask >> shift;
        for (uint32_t v = 0; v < 256; ++v)
            table[v] = ((v * top + 127) / 255) << shift;
    }

    Table m_red{}, m_green{}, m_blue{};
    uint32_t m_extra = 0;
};

// ZPixmap data for the root, rows padded as the server expects.
QByteArray encodeImage(const QImage &image, const PixelLayout &layout)
{
    const PixelEncoder encode(layout);
    const int bytes = layout.bytesPerPixel();
    const int stride = layout.stride(image.width());
    QByteArray data(qsizetype(stride) * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *dst = reinterpret_cast<uchar *>(data.data()) + qsizetype(y) * stride;
        for (int x = 0; x < image.width(); ++x, dst += bytes) {
            const uint32_t pixel = encode(src[x]);
            for (int b = 0; b < bytes; ++b)
                dst[layout.msbFirst ? bytes - 1 - b : b] = uchar(pixel >> (8 * b));
        }
    }
    return data;
}

// ---- the picture ------------------------------------------------------------------------

QImage loadPicture(const QString &file)
{
    QImageReader reader(file);
    reader.setAutoTransform(true); // camera JPEGs carry their orientation in EXIF
    QImage image = reader.read();
    if (image.isNull())
        fail(QStringLiteral("cannot read picture %1: %2").arg(file, reader.errorString()));
    return image;
}

// Fills the screen keeping proportions; the overflow is cut off evenly on both sides.
QImage fillScreen(const QImage &picture, QSize screen)
{
    const QImage scaled = picture.scaled(screen, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPoint origin((scaled.width() - screen.width()) / 2, (scaled.height() - screen.height()) / 2);
    QImage image = scaled.copy(QRect(origin, screen));
    // Premultiplied first, so transparent parts of a picture show as black.
    if (image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image.convertToFormat(QImage::Format_RGB32);
}

// A picture composed for the monitors, at its own size with its top left at the top left
// of their bounding box; the rest of the screen (shown by no monitor) black.
QImage spanScreen(const QImage &picture, QSize screen, QPoint origin)
{
    QImage image(screen, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawImage(origin, picture);
    painter.end();
    return image;
}

// ---- upload -----------------------------------------------------------------------------

// Creates a pixmap of the root's depth holding the picture; errors are checked before it
// is used anywhere, so a failure leaves the current wallpaper untouched.
void uploadPixmap(xcb_connection_t *c, const xcb_screen_t &screen, xcb_pixmap_t pixmap,
                  const QImage &image, const PixelLayout &layout)
{
    const QByteArray data = encodeImage(image, layout);
    const int stride = layout.stride(image.width());

    std::vector<xcb_void_cookie_t> cookies;
    cookies.push_back(xcb_create_pixmap_checked(c, layout.depth, pixmap, screen.root,
                                                uint16_t(image.width()), uint16_t(image.height())));
    ServerId gc(c, xcb_free_gc);
    cookies.push_back(xcb_create_gc_checked(c, gc.id(), pixmap, 0, nullptr));

    // One PutImage may not exceed the server's request size, so send bands of rows.
    const qint64 maxRequest = qint64(xcb_get_maximum_request_length(c)) * 4;
    const qint64 rowsPerRequest = (maxRequest - qint64(sizeof(xcb_put_image_request_t))) / stride;
    if (rowsPerRequest < 1)
        fail(QStringLiteral("a row of %1 bytes exceeds the X request size").arg(stride));
    for (int y = 0; y < image.height();) {
        const int rows = int(std::min<qint64>(rowsPerRequest, image.height() - y));
        cookies.push_back(xcb_put_image_checked(
            c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc.id(), uint16_t(image.width()), uint16_t(rows),
            0, int16_t(y), 0, layout.depth, uint32_t(qsizetype(rows) * stride),
            reinterpret_cast<const uint8_t *>(data.constData()) + qsizetype(y) * stride));
        y += rows;
    }
    for (const auto &cookie : cookies)
        check(c, cookie, "uploading the picture");
}

// Makes the pixmap the root background, publishes it and keeps it after we disconnect.
void installPixmap(xcb_connection_t *c, xcb_window_t root, xcb_pixmap_t pixmap, const RootAtoms &atoms)
{
    const std::array cookies{
        xcb_change_window_attributes_checked(c, root, XCB_CW_BACK_PIXMAP, &pixmap),
        xcb_clear_area_checked(c, 0, root, 0, 0, 0, 0),
        xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, root, atoms.rootPmap,
                                    XCB_ATOM_PIXMAP, 32, 1, &pixmap),
        xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, root, atoms.esetrootPmap,
                                    XCB_ATOM_PIXMAP, 32, 1, &pixmap),
        xcb_set_close_down_mode_checked(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT),
    };
    try {
        for (const auto &cookie : cookies)
            check(c, cookie, "installing the wallpaper");
    } catch (...) {
        // Nothing of this call may outlive the connection after all.
        xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_DESTROY_ALL);
        throw;
    }
}

// How the picture becomes the root's size.
using Layout = std::function<QImage(const QImage &, QSize screen)>;

void setRootPicture(const QString &display, const QImage &picture, const Layout &lay)
{
    int screenNumber = 0;
    const Connection conn = connect(display, &screenNumber);
    xcb_connection_t *c = conn.get();
    const xcb_screen_t &screen = screenOf(c, screenNumber);
    const PixelLayout layout = rootLayout(c, screen);
    const RootAtoms atoms = internRootAtoms(c, false);

    const QImage image = lay(picture, QSize(screen.width_in_pixels, screen.height_in_pixels));
    ServerId pixmap(c, xcb_free_pixmap);
    uploadPixmap(c, screen, pixmap.id(), image, layout);
    freePreviousWallpaper(c, screen.root, atoms);
    installPixmap(c, screen.root, pixmap.id(), atoms);
    pixmap.release(); // the server keeps it now; the next setter frees it
    xcb_flush(c);
}

} // namespace

X11RootWallpaper::X11RootWallpaper(QString display) : m_display(std::move(display)) {}

bool X11RootWallpaper::setWallpaper(const QString &file)
{
    try {
        // The picture is read before connecting: an unreadable file never touches the root.
        const QImage picture = loadPicture(file);
        setRootPicture(m_display, picture, fillScreen);
        return true;
    } catch (const X11Failure &e) {
        qCWarning(lcX11Wallpaper, "wallpaper not set: %s", e.what());
        return false;
    }
}

QList<Monitor> X11RootWallpaper::monitors()
{
    return X11Monitors(m_display);
}

bool X11RootWallpaper::setSpannedWallpaper(const QString &file)
{
    try {
        const QImage picture = loadPicture(file);
        QPoint origin;
        const QList<Monitor> all = monitors();
        if (!all.isEmpty()) {
            origin = all.constFirst().geometry.topLeft();
            for (const Monitor &m : all)
                origin = QPoint(std::min(origin.x(), m.geometry.x()), std::min(origin.y(), m.geometry.y()));
        }
        setRootPicture(m_display, picture, [origin](const QImage &image, QSize screen) {
            return spanScreen(image, screen, origin);
        });
        return true;
    } catch (const X11Failure &e) {
        qCWarning(lcX11Wallpaper, "wallpaper not set: %s", e.what());
        return false;
    }
}

quint32 X11RootWallpaper::rootPixmap(const QString &display)
{
    try {
        int screenNumber = 0;
        const Connection conn = connect(display, &screenNumber);
        const xcb_screen_t &screen = screenOf(conn.get(), screenNumber);
        const RootAtoms atoms = internRootAtoms(conn.get(), true);
        return pixmapProperty(conn.get(), screen.root, atoms.rootPmap).value_or(XCB_NONE);
    } catch (const X11Failure &) {
        return 0;
    }
}
