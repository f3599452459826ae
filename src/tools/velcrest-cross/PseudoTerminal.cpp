/*
 * Opens a pseudo-terminal pair, prepares its slave end as a raw serial line and closes both ends
 * on destruction.
 */
#include "PseudoTerminal.h"

#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace velcrest::cross {

PseudoTerminal::~PseudoTerminal()
{
    // -1 marks an end that was never opened, so nothing is closed then.
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool PseudoTerminal::open(QTextStream& err)
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        err << "velcrest-cross: cannot open a pseudo-terminal: " << strerror(errno) << Qt::endl;
        return false;
    }
    termios tio{};
    // Without raw mode the terminal would echo input and translate line ends, which would garble
    // binary frames.
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B9600);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_device = QString::fromLocal8Bit(name);
    return true;
}

} // namespace velcrest::cross
