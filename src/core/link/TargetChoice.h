#pragma once

#include "core/config/ProgramFolder.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velcrest {
class AppState;
}

namespace velcrest::link {

// What a target cross tells the editor and the send: its family becomes the
// current one, a cross not of family 2 narrows the panels, one of family 0 is
// an FP cross. Flags already set by other targets stay.
void takeTarget(AppState& state, const QString& serial);

// Editing one program for the only enrolled cross: the flags come from it alone.
void takeOnlyCross(AppState& state, const QString& serial);

// The enrolled-crosses window without its widgets: which crosses a send goes
// to, and whether they are synchronised under a master.
class TargetChoice {
public:
    struct Cross {
        QString serial;
        QString file; // its enrolment file, empty when it has none
        bool ticked = false;
        bool using_ = false; // the file's `using`
        int family = 3;
    };

    // The enrolled crosses with their `using`, sorted; the first ticked cross
    // is selected (the first cross when none is in use).
    void showEnrolled(const ProgramFolder& folder);
    // The crosses of a history record: the first ticked and selected.
    void showHistory(const ProgramFolder& folder, const QStringList& serials);

    // A tick changed by the user (the cross becomes the selected one).
    void setTicked(int index, bool ticked);
    void setSynchronise(bool yes);

    int count() const { return int(m_crosses.size()); }
    const Cross& cross(int index) const { return m_crosses.at(index); }
    bool ticked(int index) const { return m_crosses.at(index).ticked; }
    QStringList tickedSerials() const;
    int selected() const { return m_selected; }

    // The synchronisation group: enabled for two or more ticked crosses of the
    // same first three characters; the yes/no choice for two or more.
    bool groupEnabled() const { return m_syncPossible; }
    bool choiceEnabled() const { return m_tickedCount >= 2; }
    bool synchronise() const { return m_synchronise; }
    bool synchronisePossible() const { return m_syncPossible; }
    QString masterSerial() const { return m_master; }
    // The data of the master designation at send time.
    QString masterDesignation() const;

    // "OK": `using` written to the enrolment files, the target list and the
    // family flags filled. False when a file could not be written.
    [[nodiscard]] bool accept(AppState& state) const;

private:
    void load(const QStringList& serials, const QStringList& files);
    void applyTickRule();
    void updateSynchronisation();

    QList<Cross> m_crosses;
    int m_selected = -1;
    int m_rememberedFamily = -1; // none
    int m_tickedCount = 0;
    bool m_synchronise = false;
    bool m_syncPossible = false;
    QString m_master;
};

} // namespace velcrest::link
