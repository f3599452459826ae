#pragma once

#include <QString>

class QTextStream;

namespace velcrest::cross {

// The pseudo-terminal the program opens as its serial port: raw bytes both
// ways until the program sets its own line settings. The slave end stays open
// here so that the line survives the program's closing the port between
// exchanges.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal();

    [[nodiscard]] bool open(QTextStream& err);
    // The end this program reads and writes, non-blocking.
    int master() const { return m_master; }
    // What the program opens.
    QString device() const { return m_device; }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_device;
};

} // namespace velcrest::cross
