#pragma once

#include "sim/RadioLine.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace velcrest::faults {

// What a run sends: each seed picks one, in turn.
enum class RunKind { Clock, Brightness, Hours, NormalProgram, StandbyProgram, Enrolment, Upgrade };
inline constexpr int kSendKinds = 7;
QString runKindName(RunKind kind);

// A step the program said went well, though the cross does not hold what
// a run without faults leaves it.
struct FalseSuccess {
    QString serial;
    QString step;
    // Why the protocol cannot tell, when it cannot.
    enum Unseen {
        Seen,          // the link should have known: a fault of the program
        DamagedFrame,  // a cross took a frame the line had changed, and answered as if intact
        NoAnswer,      // the step has no answer at all
        UncheckedReply // a reply changed in bytes that nothing checks
    };
    Unseen unseen = Seen;
    QString why;
};

struct RunResult {
    quint64 seed = 0;
    RunKind kind = RunKind::Clock;
    QString faultRates;
    std::array<int, link::InjectedFault::kKinds> faults{};
    int steps = 0;
    int acknowledged = 0;
    QList<FalseSuccess> falseSuccesses;
    int falseFailures = 0;
    // The program's final state (colour, exit status, history rows) not
    // agreeing with its own steps.
    QStringList disagreements;
    bool hung = false;
    qint64 ms = 0;      // simulated time of the run
    qint64 cleanMs = 0; // the same send without faults
    qint64 boundMs = 0; // the longest the waits allow

    int injected() const;
    QJsonObject toJson() const;
    static RunResult fromJson(const QJsonObject& o);
};

// The campaign's runs: each seed builds a send (kind, crosses, program,
// settings) and a fault mix, runs it once without faults and once with them,
// both in this process on a fake clock, and compares step by step what the
// program reported with what the crosses received.
class Campaign {
public:
    Campaign();
    ~Campaign();
    bool ready() const { return m_ready; }

    // log, when given, gets the run's story: faults, steps, verdicts.
    RunResult run(quint64 seed, QStringList* log = nullptr);

private:
    struct Files;
    std::unique_ptr<Files> m_files;
    bool m_ready = false;
};

} // namespace velcrest::faults
