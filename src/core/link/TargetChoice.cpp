/*
 * Holds the choice of crosses for a send and hands it to the application state. load() rebuilds
 * the list, setTicked() applies the family rule, and updateSynchronisation() derives the ticked
 * count, the master and whether synchronising is possible. Those derived values are stored, so
 * code that changes ticks directly must call updateSynchronisation() afterwards. accept() then
 * writes the ticks to the enrolment files and fills the send targets.
 */
#include "core/link/TargetChoice.h"

#include "core/config/IniFile.h"
#include "core/link/SerialInfo.h"
#include "core/settings/MasterSlave.h"
#include "core/state/AppState.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace velcrest::link {

namespace {
const QString kSystem = QStringLiteral("system");
const QString kUsing = QStringLiteral("using");
} // namespace

void TargetChoice::load(const QStringList& serials, const QStringList& files)
{
    m_crosses.clear();
    for (int i = 0; i < serials.size(); ++i) {
        Cross c;
        c.serial = serials[i];
        // The two lists run in parallel; value() gives an empty name where files is shorter.
        c.file = files.value(i);
        c.family = crossFamily(c.serial);
        if (!c.file.isEmpty())
            c.using_ = IniFile(c.file).readBool(kSystem, kUsing, false);
        m_crosses << c;
    }
    // Sorting comes before any index is used. It also settles the master, which is the first
    // ticked cross and so the one with the lowest serial.
    std::stable_sort(m_crosses.begin(), m_crosses.end(),
                     [](const Cross& a, const Cross& b) { return a.serial < b.serial; });
    m_selected = m_crosses.isEmpty() ? -1 : 0;
    m_rememberedFamily = -1;
    m_synchronise = false;
}

void TargetChoice::showEnrolled(const ProgramFolder& folder)
{
    QStringList serials, files;
    const QStringList names = QDir(folder.regeditDir()).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString& n : names) {
        if (serials.size() >= masterslave::kMaxCrosses)
            break;
        // The first ten characters of the file name are the serial.
        serials << n.left(10);
        files << folder.regeditDir() + u'/' + n;
    }
    load(serials, files);
    if (m_crosses.isEmpty()) {
        updateSynchronisation();
        return;
    }
    // These setTicked() calls serve to set m_rememberedFamily: with several crosses it ends as the
    // family of the last cross in use, or of the first cross if none is. The ticks they make are
    // overwritten from using_ below.
    setTicked(0, true);
    bool anyUsing = false;
    for (int i = 0; i < count(); ++i)
        if (m_crosses[i].using_) {
            anyUsing = true;
            setTicked(i, true);
        }
    for (Cross& c : m_crosses)
        c.ticked = c.using_;
    m_selected = -1;
    for (int i = 0; i < count() && m_selected < 0; ++i)
        if (m_crosses[i].ticked)
            m_selected = i;
    if (!anyUsing) {
        m_crosses[0].ticked = true;
        m_selected = 0;
    }
    // The ticks were aligned without the rule: the group must follow them.
    updateSynchronisation();
}

void TargetChoice::showHistory(const ProgramFolder& folder, const QStringList& serials)
{
    QStringList files;
    // A cross without an enrolment file gets an empty name, so load() reads no `using` for it and
    // accept() writes none.
    for (const QString& s : serials)
        files << (QFile::exists(folder.enrolmentFile(s)) ? folder.enrolmentFile(s) : QString());
    load(serials, files);
    if (m_crosses.isEmpty()) {
        updateSynchronisation();
        return;
    }
    // load() has just forgotten the family, so with several crosses this ticks the first one's
    // whole family.
    setTicked(0, true);
}

void TargetChoice::setTicked(int index, bool ticked)
{
    if (index < 0 || index >= count())
        return;
    m_crosses[index].ticked = ticked;
    m_selected = index;
    applyTickRule();
}

// Keeps ticks within one family when the user moves to another. With families 1, 1, 2 and 1
// remembered, ticking the third cross leaves it alone ticked. Clearing the last tick of the
// remembered family ticks the first cross again, so the choice does not become empty. A single
// cross is exempt and may be unticked.
void TargetChoice::applyTickRule()
{
    if (count() > 1 && m_selected >= 0) {
        const int f = m_crosses[m_selected].family;
        const bool none = std::none_of(m_crosses.begin(), m_crosses.end(), [](const Cross& c) { return c.ticked; });
        if (f == m_rememberedFamily && none) {
            m_crosses[0].ticked = true;
            m_rememberedFamily = m_crosses[0].family;
        } else if (f != m_rememberedFamily) {
            m_rememberedFamily = f;
            for (Cross& c : m_crosses)
                c.ticked = c.family == f;
        }
    }
    updateSynchronisation();
}

// Crosses can be synchronised when at least two are ticked and all of those share the master's
// first three characters. The yes/no choice falls back to no on each call, so setSynchronise() has
// to come after the last tick change.
void TargetChoice::updateSynchronisation()
{
    m_tickedCount = 0;
    m_master.clear();
    bool same = true;
    for (const Cross& c : m_crosses) {
        if (!c.ticked)
            continue;
        if (m_tickedCount == 0)
            m_master = c.serial;
        else if (c.serial.left(3) != m_master.left(3))
            same = false;
        ++m_tickedCount;
    }
    m_synchronise = false;
    m_syncPossible = m_tickedCount >= 2 && same;
}

void TargetChoice::setSynchronise(bool yes)
{
    // Two ticked crosses are enough here even if their prefixes differ; masterDesignation() and
    // accept() also check m_syncPossible before using the choice.
    m_synchronise = yes && choiceEnabled();
}

QStringList TargetChoice::tickedSerials() const
{
    QStringList out;
    for (const Cross& c : m_crosses)
        if (c.ticked)
            out << c.serial;
    return out;
}

QString TargetChoice::masterDesignation() const
{
    return m_syncPossible && m_synchronise ? m_master : masterslave::kNoMaster;
}

bool TargetChoice::accept(AppState& state) const
{
    bool written = true;
    // Cleared first because takeTarget() sets these flags but does not reset them.
    state.crosses.narrowPanel = {false, false};
    state.crosses.fpCross = false;
    state.send.synchronise = m_synchronise && m_syncPossible;
    state.send.database.clearTargets();
    for (const Cross& c : m_crosses) {
        // Only existing enrolments: a history cross no longer enrolled gets no file.
        if (c.file.isEmpty() || !QFile::exists(c.file))
            continue;
        IniFile ini(c.file);
        ini.writeBool(kSystem, kUsing, c.ticked);
        // A file that fails turns the result false, but the remaining files are still written and
        // the targets still filled.
        if (!IniFile::makeWritable(c.file) || !ini.save().ok())
            written = false;
    }
    for (const Cross& c : m_crosses) {
        if (!c.ticked)
            continue;
        // Both lists shown here, the enrolled crosses and a past send's, hold
        // no more crosses than the target list takes.
        (void)state.send.database.add(c.serial);
        takeTarget(state, c.serial);
    }
    return written;
}

void takeTarget(AppState& state, const QString& serial)
{
    const int family = crossFamily(serial);
    // Each target overwrites the family while the flags add up: family 0 followed by family 2
    // leaves family 2 current with both the narrow-panel and FP flags set.
    state.crosses.family = family;
    if (family != 2)
        state.crosses.narrowPanel = {true, true};
    if (family == 0)
        state.crosses.fpCross = true;
}

void takeOnlyCross(AppState& state, const QString& serial)
{
    state.crosses.narrowPanel = {false, false};
    state.crosses.fpCross = false;
    takeTarget(state, serial);
}

} // namespace velcrest::link
