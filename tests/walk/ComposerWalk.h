#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace velcrest::test::walk {

// What a user does in the composer: each kind's button, typing, the text's size
// and style, the effect, speed and pause, the options, OK, the two lists and
// their buttons, new program, open and save, the language.
enum class Act {
    Kind,
    Type,
    Erase,
    TextSize,
    Style,
    ClockSize,
    Effect,
    Speed,
    Pause,
    Option,
    Ok,
    Click,
    RightClick,
    Arrow,
    Up,
    Down,
    Delete,
    DeleteAll,
    Tick,
    NewProgram,
    Open,
    Save,
    SaveAs,
    Language,
};

// One action with its choices drawn in advance, so that a sequence replays the
// same whatever the program makes of it; `a` and `b` are taken modulo what the
// window offers when the action runs (a row, a button, an answer).
struct Action {
    Act act = Act::Ok;
    int a = 0;
    int b = 0;
    QString text;
    QString describe() const;
};

std::vector<Action> generate(quint32 seed, int length);

// The cross the program is composed for: its family sets how wide a text may be.
enum class Cross { LD, FP };
Cross crossOf(quint32 seed);

struct Outcome {
    bool ok = true;
    int failedAt = -1; // the action after which the check failed; length: the final send
    QString failure;
};

// Builds the program afresh, runs the actions as a user would, checks the program
// against the model after each one and, with `send`, sends the normal program
// to the virtual cross and checks what it received.
Outcome run(const std::vector<Action>& actions, Cross cross, bool send = true);

// Drops actions while the sequence still fails: what is left is what the fault needs.
std::vector<Action> shrink(std::vector<Action> actions, Cross cross, Outcome& failure);

// A run of `count` sequences from `firstSeed`; the failing ones, each with its seed,
// the check that failed and the shortened actions, go to `report`.
int runMany(quint32 firstSeed, int count, int length, QStringList& report);

} // namespace velcrest::test::walk
