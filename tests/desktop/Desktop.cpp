/*
 * Runs a private Xvfb server and drives the windows on it, reading through Xlib and sending input
 * through the xdotool program. start() must succeed first: it sets DISPLAY, which xdotool
 * inherits, and opens the connection that the window queries use. Those queries rest on list(),
 * which asks the server afresh and keeps its stacking order, bottom to top; the last entry is
 * therefore the topmost window. Waiting is done by polling, since the windows belong to other
 * processes. Pictures are copied window by window and put together in the same order.
 */
#include "Desktop.h"

#include <QDeadlineTimer>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

// Xlib's macros clash with Qt's names: it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace velcrest::test {

namespace {

// The header keeps the connection as void*, so that those who include it are spared Xlib and its
// macros.
Display* dpy(void* d)
{
    return static_cast<Display*>(d);
}

// Windows come and go while we look at them; a vanished one is simply skipped.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Gives an empty string for a window without a UTF-8 _NET_WM_NAME, and list() then leaves that
// window out of the titled ones.
QString titleOf(Display* d, Window w)
{
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    // The length is counted in 32-bit units, so 1024 allows titles of up to 4096 bytes.
    if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success &&
        data) {
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(items));
        XFree(data);
    }
    return title;
}

} // namespace

bool Desktop::start(QString* why)
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty()) {
        *why = QStringLiteral("Xvfb is not installed");
        return false;
    }
    // Xvfb picks a free display and writes its number on the given descriptor.
    m_server.start(server,
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QString number;
    const QDeadlineTimer deadline(15000);
    // Ends with the first output, when the server exits, or after 15 seconds. Waiting in slices of
    // 200 ms lets the loop notice the last two.
    while (number.isEmpty() && m_server.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        m_server.waitForReadyRead(200);
        number = QString::fromLatin1(m_server.readAllStandardOutput()).trimmed();
    }
    if (number.isEmpty()) {
        *why = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return false;
    }
    const QByteArray display = ":" + number.toLatin1();
    // Set before other programs are started, because a child process gets its copy of the
    // environment at its start.
    qputenv("DISPLAY", display);
    // Xlib's default handler ends the process on an error. With this one a call on a vanished
    // window just reports failure, and the callers check for that.
    XSetErrorHandler(ignoreErrors);
    m_display = XOpenDisplay(display.constData());
    if (!m_display)
        *why = QStringLiteral("cannot open display ") + QString::fromLatin1(display);
    return m_display != nullptr;
}

Desktop::~Desktop()
{
    // The connection is closed while the server still runs; Xlib treats a connection lost under it
    // as fatal and would end the process.
    if (m_display)
        XCloseDisplay(dpy(m_display));
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
}

QList<ScreenWindow> Desktop::list(Kind kind) const
{
    QList<ScreenWindow> out;
    Display* d = dpy(m_display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return out;
    // Without a window manager nothing wraps the program's windows in frames: they are direct
    // children of the root, so a.x and a.y are already screen coordinates.
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
            continue;
        // Programs set override_redirect on menus, pick lists and the like, to keep window
        // managers away from them. Such windows are listed with an empty title.
        const bool popup = a.override_redirect;
        const QString title = popup ? QString() : titleOf(d, children[i]);
        if ((kind == Kind::Titled && !popup && !title.isEmpty()) || (kind == Kind::Popup && popup) || kind == Kind::All)
            out.append({children[i], title, QRect(a.x, a.y, a.width, a.height)});
    }
    if (children)
        XFree(children);
    return out;
}

QList<ScreenWindow> Desktop::windows() const
{
    return list(Kind::Titled);
}

bool Desktop::popupShown() const
{
    // Both sides must exceed 8 pixels; a popup of 200 by 8 does not count as open. focus() and
    // screen() use the same limit.
    for (const ScreenWindow& w : list(Kind::Popup))
        if (w.geometry.width() > 8 && w.geometry.height() > 8)
            return true;
    return false;
}

bool Desktop::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the clock, so it gets one try even with a time-out of 0. The
    // sleep blocks this thread, and no Qt events are handled meanwhile.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

std::optional<ScreenWindow> Desktop::waitFor(const QRegularExpression& title, int timeoutMs) const
{
    std::optional<ScreenWindow> found;
    waitUntil(
        [&] {
            const QList<ScreenWindow> all = windows();
            // Walks from the end of the list, so the topmost of several matches wins.
            for (auto w = all.crbegin(); w != all.crend(); ++w)
                if (title.match(w->title).hasMatch()) {
                    found = *w;
                    return true;
                }
            return false;
        },
        timeoutMs);
    if (found) // lets the window finish its first painting
        QThread::msleep(300);
    return found;
}

bool Desktop::waitGone(const QRegularExpression& title, int timeoutMs) const
{
    return waitUntil(
        [&] {
            for (const ScreenWindow& w : windows())
                if (title.match(w.title).hasMatch())
                    return false;
            return true;
        },
        timeoutMs);
}

bool Desktop::waitGone(const ScreenWindow& w, int timeoutMs) const
{
    return waitUntil(
        [&] {
            const QList<ScreenWindow> all = windows();
            // Compared by id, so another window with the same title does not count. Since
            // windows() lists viewable ones, a hidden window is gone too.
            return std::none_of(all.begin(), all.end(), [&](const ScreenWindow& o) { return o.id == w.id; });
        },
        timeoutMs);
}

void Desktop::xdotool(const QStringList& args) const
{
    // Returns when xdotool has finished, which keeps successive moves, clicks and keys in order.
    QProcess::execute(QStringLiteral("xdotool"), args);
}

void Desktop::click(const ScreenWindow& w, QPoint at, int count) const
{
    // Windows resize themselves (a choice shows another notice): the edges are taken now.
    QRect g = w.geometry;
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy(m_display), w.id, &a))
        g = QRect(a.x, a.y, a.width, a.height);
    // For a window at x 100 and 300 wide, 20 means 120 on the screen and -20 means 380.
    const int x = g.x() + (at.x() < 0 ? g.width() + at.x() : at.x());
    const int y = g.y() + (at.y() < 0 ? g.height() + at.y() : at.y());
    // With --sync xdotool waits until the pointer has moved, so the click cannot land at the old
    // place. A count of 2 sends two clicks 120 ms apart.
    xdotool({"mousemove", "--sync", QString::number(x), QString::number(y)});
    xdotool({"click", "--repeat", QString::number(count), "--delay", "120", "1"});
    QThread::msleep(250);
}

void Desktop::focusTopWindow() const
{
    // An open menu or list holds the keyboard itself.
    if (!m_keyboardToTop || popupShown())
        return;
    const QList<ScreenWindow> all = windows();
    if (all.isEmpty())
        return;
    Display* d = dpy(m_display);
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(d, &focused, &revert);
    // Nothing to do when the window already has the keyboard, which also saves the pause below.
    if (focused == all.last().id)
        return;
    XSetInputFocus(d, all.last().id, RevertToParent, CurrentTime);
    // Waits until the server has handled the request. xdotool uses a connection of its own, and
    // its keys could otherwise overtake the change of focus.
    XSync(d, False);
    QThread::msleep(200); // the program takes the focus in
}

void Desktop::type(const QString& text) const
{
    focusTopWindow();
    xdotool({"type", "--delay", "60", text});
    QThread::msleep(150);
}

void Desktop::key(const QString& keys) const
{
    focusTopWindow();
    xdotool({"key", "--delay", "80", keys});
    QThread::msleep(250);
}

QRect Desktop::focus() const
{
    const QList<ScreenWindow> all = windows();
    QRect top = all.isEmpty() ? QRect() : all.last().geometry;
    // With one titled window, a menu at (40, 24) sized 150 by 200 is joined with a strip one pixel
    // high at the top of the screen, giving (40, 0) sized 150 by 224. With several windows, the
    // popups are joined to the topmost one instead.
    for (const ScreenWindow& p : list(Kind::Popup)) {
        if (p.geometry.width() <= 8 || p.geometry.height() <= 8)
            continue;
        // Over the main window alone it is a menu: shown with its menu bar.
        if (all.size() == 1)
            return p.geometry.united(QRect(p.geometry.x(), 0, p.geometry.width(), 1));
        top = top.united(p.geometry);
    }
    return top;
}

QImage Desktop::grab(const ScreenWindow& w) const
{
    Display* d = dpy(m_display);
    XImage* x =
        XGetImage(d, w.id, 0, 0, unsigned(w.geometry.width()), unsigned(w.geometry.height()), AllPlanes, ZPixmap);
    // Null when the window has gone or reaches beyond the screen; the caller then gets an empty
    // image.
    if (!x)
        return {};
    QImage image;
    // The QImage merely borrows the pixels of x, and XDestroyImage frees them, so the copy has to
    // be made first. Formats other than 32 bits per pixel give an empty image.
    if (x->bits_per_pixel == 32)
        image = QImage(reinterpret_cast<const uchar*>(x->data), x->width, x->height, x->bytes_per_line,
                       QImage::Format_RGB32)
                    .copy();
    XDestroyImage(x);
    return image;
}

QImage Desktop::screen() const
{
    Display* d = dpy(m_display);
    const int screen = DefaultScreen(d);
    QImage canvas(DisplayWidth(d, screen), DisplayHeight(d, screen), QImage::Format_RGB32);
    canvas.fill(QColor(0x30, 0x30, 0x30));
    QPainter p(&canvas);
    // Drawing from bottom to top lets upper windows cover lower ones. An empty image from grab()
    // draws nothing, so a window that closes meanwhile does no harm.
    for (const ScreenWindow& w : list(Kind::All))
        if (w.geometry.width() > 8 && w.geometry.height() > 8)
            p.drawImage(w.geometry.topLeft(), grab(w));
    return canvas;
}

} // namespace velcrest::test
