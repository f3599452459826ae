#pragma once

// An X display seen from outside, as a person sees it: the windows on the
// screen by title, clicks and keystrokes through xdotool, photographs of the
// screen. Nothing here talks to the program under test.
#include <QImage>
#include <QProcess>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <optional>

namespace velcrest::test {

struct ScreenWindow {
    unsigned long id = 0;
    QString title;
    QRect geometry; // on the screen
};

class Desktop {
public:
    Desktop() = default;
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Starts a virtual X server of its own (Xvfb, no window manager) and makes
    // it this process's DISPLAY, so that programs started afterwards show there.
    // False, with the reason, when none can be started.
    bool start(QString* why);

    // The viewable top-level windows with a title, bottom to top.
    QList<ScreenWindow> windows() const;
    // Whether a menu or pick list is open.
    bool popupShown() const;
    // The topmost window whose title matches, waiting up to timeoutMs.
    std::optional<ScreenWindow> waitFor(const QRegularExpression& title, int timeoutMs = 10000) const;
    // Waits until no window matches; false when one is still there.
    bool waitGone(const QRegularExpression& title, int timeoutMs = 10000) const;
    // Waits until this very window has left the screen.
    bool waitGone(const ScreenWindow& w, int timeoutMs = 10000) const;
    // Waits until the condition holds, polling; false on time-out.
    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs);

    // A point in a window: negative coordinates count from the right or bottom edge.
    void click(const ScreenWindow& w, QPoint at, int count = 1) const;
    void type(const QString& text) const;
    void key(const QString& keys) const;
    // A desktop's window manager gives the keyboard to the window that comes on
    // top and, when that one goes, to the one under it; a bare X server gives it
    // to none, and keys reach whatever window the pointer is over. When on, every
    // key and typed text first goes to the topmost window, as on a desktop.
    void setKeyboardFollowsTopWindow(bool on) { m_keyboardToTop = on; }

    // The screen as drawn: every viewable window painted in stacking order.
    QImage screen() const;
    // Where the eye goes: an open menu or list with the menu bar above it,
    // otherwise the topmost window.
    QRect focus() const;
    QImage grab(const ScreenWindow& w) const;

private:
    enum class Kind { Titled, Popup, All };
    QList<ScreenWindow> list(Kind kind) const;
    void xdotool(const QStringList& args) const;
    void focusTopWindow() const;
    void* m_display = nullptr;
    bool m_keyboardToTop = false;
    QProcess m_server;
};

} // namespace velcrest::test
