// A seeded walk through the composer against a plain model of what the program
// holds: the items of both programs, the pending one, what was last saved or
// sent, and the tables saved so far. After every action the program must agree
// with the model, the editor must show the highlighted row's item, and every
// text item's pictures must be the rendering of its own text and options.
#include "ComposerWalk.h"
#include "LitPixels.h"

#include "AppRig.h"
#include "ComposerControls.h"
#include "app/compose/ItemEditor.h"
#include "app/compose/ProgramLists.h"
#include "app/mainwindow/MainWindow.h"
#include "app/widgets/RadioGroup.h"
#include "core/program/ItemEditing.h"
#include "core/program/ItemModel.h"
#include "core/program/ProgramTable.h"
#include "core/render/LedBitmap.h"
#include "core/render/TextRenderPass.h"
#include "core/state/AppState.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>
#include <algorithm>
#include <optional>
#include <random>

namespace velcrest::test::walk {

namespace {

// Indexed by the value of Act in Action::describe(), so the order must follow the enum's. A new
// action needs its name here at the same position.
const char* const kActNames[] = {"kind",        "type",        "erase", "text size", "style",   "clock size",
                                 "effect",      "speed",       "pause", "option",    "OK",      "click",
                                 "right-click", "arrow",       "up",    "down",      "delete",  "delete all",
                                 "tick",        "new program", "open",  "save",      "save as", "language"};

// These are the data values of the entries in the language box, which perform() finds with
// findData(); the text a user reads there plays no part.
const char* const kLanguages[] = {"ENGLISH", "FRANCAIS", "ITALIANO", "NEDERLANDS"};

// Words of the four languages, with their accents, and one long enough to pass
// what a cross shows once typed a few times.
const char* const kWords[] = {"Premier",
                              "Deuxieme",
                              "Pharmacie",
                              "ouverte",
                              "été",
                              "fermé",
                              "Apotheek",
                              "bij",
                              "spoed",
                              "Farmacia",
                              "aperta",
                              "città",
                              "24h/24",
                              "9h-19h",
                              "Ça",
                              "Öffnung",
                              "WWWWWWWWWWWWWWWWWWWWWWWW"};

// One program as the model sees it. `pending` is the item being composed that is not yet in the
// list; it has no value when the program holds none.
struct Program {
    QList<TheAnimationData> items;
    std::optional<TheAnimationData> pending;
    QList<TheAnimationData> kept; // as last saved, sent or opened
};

struct Model {
    // Index 0 is the normal program and 1 the standby one, the same in `files` and in list(),
    // buttons() and check().
    std::array<Program, 2> programs;
    QMap<QString, QList<TheAnimationData>> tables; // saved tables by path
    std::array<QString, 2> files;                  // the table each program was saved to or opened from
};

// Captions carry the row number in front: "3:Clock" gives "Clock". Moving or deleting items
// renumbers them, so differences() compares the label alone and check() tests the number against
// the row.
QString labelOf(const QString& caption)
{
    const int colon = int(caption.indexOf(u':'));
    return colon < 0 ? caption : caption.mid(colon + 1);
}

// The fields a user changes, and the ones that travel with an item; the file
// names of the pictures are the program's own business.
QString differences(const TheAnimationData& want, const TheAnimationData& got)
{
    // An empty result means that the items agree. Otherwise each field that differs is named with
    // the wanted value first and the found one second.
    QStringList out;
    // The callers below cast to int, so that byte-sized fields print as numbers and not as
    // characters.
    const auto field = [&out](const char* name, auto a, auto b) {
        if (a != b)
            out << QStringLiteral("%1 %2 ≠ %3").arg(QLatin1String(name)).arg(a).arg(b);
    };
    field("nameint", int(want.nameint), int(got.nameint));
    // A blank text and an empty one show the same: a table keeps both as blank.
    if (want.datastring != got.datastring &&
        !(want.datastring.trimmed().isEmpty() && got.datastring.trimmed().isEmpty()))
        out << QStringLiteral("text «%1» ≠ «%2»").arg(want.datastring, got.datastring);
    field("inmodeint", int(want.inmodeint), int(got.inmodeint));
    field("inspeed", int(want.inspeed), int(got.inspeed));
    field("stoptime", int(want.stoptime), int(got.stoptime));
    field("showlab", int(want.showlab), int(got.showlab));
    // The size byte means something to texts and clocks; a table rebuilds it
    // from the font size for the other kinds too.
    if (want.nameint >= kTypeDate)
        field("showlab_1", int(want.showlab_1), int(got.showlab_1));
    field("Check_BB", int(want.Check_BB), int(got.Check_BB));
    field("fontItalic", int(want.fontItalic), int(got.fontItalic));
    field("fontbold", int(want.fontbold), int(got.fontbold));
    field("fontunderline", int(want.fontunderline), int(got.fontunderline));
    field("fontsize", int(want.fontsize), int(got.fontsize));
    field("Font5x7", int(want.Font5x7), int(got.Font5x7));
    field("enabled", int(want.enabled), int(got.enabled));
    if (labelOf(want.caption) != labelOf(got.caption))
        out << QStringLiteral("caption %1 ≠ %2").arg(want.caption, got.caption);
    return out.join(QStringLiteral(", "));
}

// Order counts. Comparing the sizes first keeps b[i] in range, and going through differences()
// lets two items pass as equal when only their picture files are named differently.
bool sameItems(const QList<TheAnimationData>& a, const QList<TheAnimationData>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!differences(a[i], b[i]).isEmpty())
            return false;
    return true;
}

// Texts that pass here are the ones whose picture, editor text and style buttons the walk
// verifies. Other items, among them texts with Font5x7 set, skip those checks.
bool isSystemText(const TheAnimationData& d)
{
    return d.nameint == kTypeText && d.Font5x7 == 0;
}

// The picture a cross's LD0 panel gets for a text with these options, drawn
// from the item's own fields.
QImage expectedPicture(const TheAnimationData& d, int widthLimit, PanelType panel)
{
    // Goes straight to the renderer, so a stored picture that is out of date against its item
    // shows up as a difference. widthLimit has to be the one that applies to this cross, or long
    // texts would be cut at another place.
    TextRenderRequest r;
    r.text = d.datastring;
    r.style = {editing::isBold(d), d.fontItalic == 1, d.fontunderline == 1};
    // An item without a font size is drawn small.
    r.sizeCode = d.fontsize > 0 ? d.fontsize : kSizeSmall;
    r.widthLimit = widthLimit;
    return renderTextBitmap(r, panel);
}

void clickRow(QListWidget* l, int row, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(l->viewport(), button, {}, l->visualItemRect(l->item(row)).center());
}

// A control that is missing, disabled or hidden turns the action into one that does nothing and
// succeeds. Random sequences, and the shortened ones from shrink(), can thus hold actions that
// make no sense at that moment.
bool usable(const QWidget* w)
{
    return w && w->isEnabled() && w->isVisible();
}

// Messages a check can fail on: the editor's own alarm when it finds its
// controls showing another item than the one selected.
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;
// Collects the warnings that begin with "velcrest:" for Walker::step(), which turns them into a
// failure. Messages still go on to the previous handler, if there is one, except those about size
// hints and raising windows.
void recordWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("velcrest:")))
        g_warnings << text;
    if (g_previousHandler && !text.contains(QLatin1String("propagateSizeHints")) &&
        !text.contains(QLatin1String("does not support raise")))
        g_previousHandler(type, context, text);
}

// Drives the real windows with mouse and keys and keeps m_model in step. Where the outcome follows
// from the action, the model predicts it; where the program chooses, as with a new pending item,
// the model takes over what the program holds. One Walker is one independent session.
class Walker {
public:
    explicit Walker(Cross cross) : m_rig(setup(cross)), m_fp(cross == Cross::FP)
    {
        // The window has to be up before its lists and editor can be found, and m_widthLimit must
        // be set before the first step(), since checkPicture() uses it.
        m_rig.start();
        QApplication::setActiveWindow(&m_rig.main());
        m_lists = m_rig.main().findChild<ProgramLists*>();
        m_editor = m_rig.main().findChild<ItemEditor*>();
        m_widthLimit = widthLimitForFamilies({m_fp ? 0 : 2});
        // The composer opens as a pharmacist first meets it: a new normal program.
        newProgram(0);
    }

    // Runs one action and checks the program; an empty result is success.
    QString step(const Action& a)
    {
        m_before = actual();
        // perform() reports what can be seen only during the action; check() then compares the
        // whole state. The warnings are cleared on failure as well, so that one step's messages
        // are not blamed on the next.
        QString failure = perform(a);
        if (failure.isEmpty())
            failure = check();
        if (failure.isEmpty() && !g_warnings.isEmpty())
            failure = g_warnings.join(u'\n');
        g_warnings.clear();
        return failure;
    }

    QString sendAndCheck();

private:
    // Static because it runs in the constructor's initialiser list, before the members exist.
    static AppRig::Setup setup(Cross cross)
    {
        AppRig::Setup s;
        if (cross == Cross::FP)
            s.enrolled = {QStringLiteral("FP010-0006")};
        s.tiaoping = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=ENGLISH\n"
                     "[Animination]\ntotal=50\nAnimation1=1\nAnimation2=1\nAnimation3=1\n";
        return s;
    }

    ProgramSelector selected() const { return concrete(m_rig.app->state().programs.selector); }
    AppState& state() { return m_rig.app->state(); }
    QListWidget* list(int p) const
    {
        return test::programList(*m_lists, p == 0 ? ProgramSelector::Normal : ProgramSelector::Standby);
    }
    // Positions follow test::ListButton. The actions use 0 to delete, 1 and 2 to move up and down,
    // and 3 to delete all.
    std::array<QPushButton*, 6> buttons(int p) const
    {
        const ProgramSelector selector = p == 0 ? ProgramSelector::Normal : ProgramSelector::Standby;
        std::array<QPushButton*, 6> out{};
        for (int b = 0; b < 6; ++b)
            out[size_t(b)] = test::listButton(*m_lists, selector, test::ListButton(b));
        return out;
    }

    // What the program holds now, in the model's terms.
    std::array<Program, 2> actual()
    {
        // The committed items fill the slots from 0 up to count, and the pending one lies right
        // behind them: with count = 3 it is slot 3. A full program has no such slot, hence the
        // test against kSlots. `kept` stays empty here; only the model tracks it.
        std::array<Program, 2> out;
        for (int p = 0; p < 2; ++p) {
            const ProgramSlots& s = state().programs.all[size_t(p)];
            for (int i = 0; i < s.count; ++i)
                out[size_t(p)].items << s.items[size_t(i)];
            if (s.pending && s.count < kSlots)
                out[size_t(p)].pending = s.items[size_t(s.count)];
        }
        return out;
    }

    // The item the editor showed before the action, which an edit goes to.
    TheAnimationData* editedInModel(int& program)
    {
        // With three items in the model, slot 1 gives the second item, slot 3 the pending one if
        // there is one, and -1 or a larger number gives null. The pointer leads into m_model, so
        // it must not be kept across a change to the item list.
        program = programIndex(selected());
        const int slot = state().programs.currentItem;
        Program& m = m_model.programs[size_t(program)];
        if (slot >= 0 && slot < m.items.size())
            return &m.items[slot];
        if (slot == m.items.size() && m.pending)
            return &*m.pending;
        return nullptr;
    }

    QString perform(const Action& a);
    QString edit(const Action& a);
    QString check();
    QString checkEditor(const TheAnimationData& d);
    QString checkPicture(const TheAnimationData& d);

    void modal(const ModalDriver::Act& act, const std::function<void()>& what)
    {
        // The driver has to exist before `what` runs: the click that opens a modal dialog returns
        // only after the dialog is closed, and the driver is what closes it. Afterwards the main
        // window is made active again for the key presses that follow.
        ModalDriver driver(act);
        what();
        QApplication::setActiveWindow(&m_rig.main());
    }
    void newProgram(int choice);
    void markKept(int p) { m_model.programs[size_t(p)].kept = m_model.programs[size_t(p)].items; }
    // An empty program never counts as changed, whatever was kept before.
    bool changed(int p) const
    {
        const Program& m = m_model.programs[size_t(p)];
        return !m.items.isEmpty() && !sameItems(m.items, m.kept);
    }
    // Save and Open draw from the same three names, walk0.db to walk2.db, so an Open can meet a
    // table that an earlier Save wrote. The folder differs between the programs and between the
    // kinds of cross.
    QString tablePath(int p, int name) const
    {
        const QString folder =
            programtable::programFolder(p == 0 ? ProgramSelector::Normal : ProgramSelector::Standby, m_fp ? 0 : 2);
        return m_rig.dir.file(folder + QStringLiteral("/walk%1.db").arg(name));
    }
    void saved(int p, const QString& path)
    {
        // Records what the disk should now hold. For an empty program nothing is recorded: no
        // table, no file name and no new kept state.
        Program& m = m_model.programs[size_t(p)];
        if (m.items.isEmpty())
            return;
        m_model.tables[path] = m.items;
        m_model.files[size_t(p)] = path;
        markKept(p);
    }

    // The widget pointers below lead into this rig's window and are valid only as long as it
    // lives.
    AppRig m_rig;
    ProgramLists* m_lists = nullptr;
    ItemEditor* m_editor = nullptr;
    bool m_fp = false;
    int m_widthLimit = 0;
    Model m_model;
    std::array<Program, 2> m_before;
    QHash<QString, bool> m_pictureChecked; // by item fields and file contents
};

void Walker::newProgram(int choice)
{
    // The guide's question: the normal or the standby program, or closed.
    const int p = choice % 3;
    // The number packs two choices. 4 means 4 % 3 = 1, the standby program, and 4 / 3 % 2 = 1,
    // delete all; 0, as in the constructor, means the normal program and no deletion.
    const bool clear = choice / 3 % 2;
    m_rig.prompts.answers = {false, clear}; // "save it first?" no; "delete all?"
    modal(
        [p](QDialog& d) {
            if (d.objectName() == u"frmAskOpen" && p < 2) {
                d.findChild<QPushButton*>(p == 0 ? QStringLiteral("Button1") : QStringLiteral("Button2"))->click();
                return;
            }
            if (d.objectName() == u"frmAskOpen") {
                d.reject();
                return;
            }
            confirmWindow(d);
        },
        [this] { test::control<QPushButton>(m_rig.main(), "btn13")->click(); });
    // An answer to a question that was not asked must not wait for a later action.
    m_rig.prompts.answers.clear();
    // With the guide closed nothing may have changed. The model stays as it is, and check()
    // compares the program with it.
    if (p == 2)
        return;
    Program& m = m_model.programs[size_t(p)];
    // Emptied unless the user kept it when asked (crosses of the same family are
    // not asked); either way it goes on with an animation, not yet committed.
    const Program now = actual()[size_t(p)];
    // What was last saved or sent stays what a change is measured against.
    if (now.items.isEmpty()) {
        m.items.clear();
        m_model.files[size_t(p)].clear();
    }
    m.pending = now.pending;
}

QString Walker::perform(const Action& a)
{
    // Read before the action, which may itself switch programs. `m` is therefore the program the
    // user is leaving when a case touches the other one.
    const int p = programIndex(selected());
    Program& m = m_model.programs[size_t(p)];
    switch (a.act) {
    case Act::Type:
    case Act::Erase:
    case Act::TextSize:
    case Act::Style:
    case Act::ClockSize:
    case Act::Effect:
    case Act::Speed:
    case Act::Pause:
    case Act::Option:
        return edit(a);
    case Act::Kind: {
        QPushButton* b = test::kindButton(*m_editor, TLedProgram(a.a % 6));
        if (!usable(b))
            return {};
        if (TLedProgram(a.a % 6) == TLedProgram::mbAnimation) {
            // The animation button opens the chooser, whose OK puts the ticked
            // animations in the program in place of its animations.
            const bool ok = a.b % 2;
            modal(
                [ok](QDialog& d) {
                    if (!ok) {
                        d.reject();
                        return;
                    }
                    confirmWindow(d);
                },
                [b] { QTest::mouseClick(b, Qt::LeftButton); });
            // Cancelling runs the same checks as confirming. The remaining items are compared with
            // the model before it is overwritten, so a chooser that disturbs a text or a clock is
            // caught; the animations themselves are taken from the program.
            const Program now = actual()[size_t(p)];
            QList<TheAnimationData> others, othersNow;
            for (const TheAnimationData& d : m.items)
                if (item::kindOf(d.nameint) != TLedProgram::mbAnimation)
                    others << d;
            for (const TheAnimationData& d : now.items)
                if (item::kindOf(d.nameint) != TLedProgram::mbAnimation)
                    othersNow << d;
            if (!sameItems(others, othersNow))
                return QStringLiteral("choosing animations changed the other items");
            m.items = now.items;
            m.pending = now.pending;
            return {};
        }
        QTest::mouseClick(b, Qt::LeftButton);
        const Program now = actual()[size_t(p)];
        // The pending item of the kind, or none where the program is full.
        m.pending = now.pending;
        const TLedProgram kind = TLedProgram(a.a % 6);
        if (now.pending && item::kindOf(now.pending->nameint) != kind)
            return QStringLiteral("the new item is a %1, not a %2")
                .arg(int(item::kindOf(now.pending->nameint)))
                .arg(int(kind));
        return {};
    }
    case Act::Ok: {
        if (!usable(test::control<QPushButton>(*m_editor, "OK")))
            return {};
        // Cleared so that a message found below can only come from this click.
        m_rig.prompts.told.clear();
        QTest::mouseClick(test::control<QPushButton>(*m_editor, "OK"), Qt::LeftButton);
        if (m.pending) {
            // A text made of spaces and line breaks counts as empty: OK has to refuse it with a
            // message, and the model keeps it pending.
            const bool empty = item::isTextType(m.pending->nameint) &&
                               QString(m.pending->datastring).remove(u'\n').trimmed().isEmpty();
            if (empty) {
                if (m_rig.prompts.told.isEmpty())
                    return QStringLiteral("OK took a text item without text");
            } else if (m.items.size() < program::itemLimit(selected())) {
                // Below the limit the pending item becomes the last row. At the limit the model
                // changes nothing, so check() fails if the program takes one more.
                m.items << *m.pending;
                m.pending.reset();
            }
        }
        return {};
    }
    case Act::Click:
    case Act::RightClick: {
        // q is the list that is clicked and p the program selected until now; they may differ.
        const int q = a.a % 2;
        QListWidget* l = list(q);
        if (!usable(l) || l->count() == 0)
            return {};
        const int row = a.b % l->count();
        clickRow(l, row, a.act == Act::Click ? Qt::LeftButton : Qt::RightButton);
        // A right click can open a menu. Left open, it would take the input of the following
        // actions.
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        // Picking a row gives up the pending item, both in the clicked program and in the one that
        // was selected.
        m_model.programs[size_t(q)].pending.reset();
        if (q != p)
            m.pending.reset();
        return {};
    }
    case Act::Arrow: {
        const int q = a.a % 2;
        QListWidget* l = list(q);
        if (!usable(l) || l->count() == 0)
            return {};
        l->setFocus();
        QTest::keyClick(l, a.b % 2 ? Qt::Key_Down : Qt::Key_Up);
        // At the end of a list the key may move nothing, so whether the pending item is gone is
        // read from the program instead of assumed. The item lists themselves must stay as the
        // model has them.
        if (l->currentRow() >= 0 &&
            concrete(state().programs.selector) == (q == 0 ? ProgramSelector::Normal : ProgramSelector::Standby)) {
            m_model.programs[size_t(q)].pending = actual()[size_t(q)].pending;
            if (q != p)
                m.pending = actual()[size_t(p)].pending;
        }
        return {};
    }
    case Act::Up:
    case Act::Down: {
        const int q = a.a % 2;
        QPushButton* b = buttons(q)[a.act == Act::Up ? 1 : 2];
        if (!usable(b))
            return {};
        // Taken before the click, because the button may move the highlight along with the item.
        const int row = list(q)->currentRow();
        QTest::mouseClick(b, Qt::LeftButton);
        Program& mq = m_model.programs[size_t(q)];
        // Up from row 2 swaps rows 2 and 1. Up from row 0 would lead to -1, and down from the last
        // row past the end; then the model stays as it is, pending item included.
        const int to = row + (a.act == Act::Up ? -1 : 1);
        if (row >= 0 && to >= 0 && to < mq.items.size()) {
            std::swap(mq.items[row], mq.items[to]);
            mq.pending.reset();
        }
        return {};
    }
    case Act::Delete: {
        const int q = a.a % 2;
        QPushButton* b = buttons(q)[0];
        if (!usable(b))
            return {};
        const int row = list(q)->currentRow();
        QTest::mouseClick(b, Qt::LeftButton);
        Program& mq = m_model.programs[size_t(q)];
        // With no row highlighted currentRow() is -1, and the model expects the click to change
        // nothing.
        if (row >= 0 && row < mq.items.size()) {
            mq.items.removeAt(row);
            mq.pending.reset();
        }
        return {};
    }
    case Act::DeleteAll: {
        const int q = a.a % 2;
        QPushButton* b = buttons(q)[3];
        if (!usable(b))
            return {};
        const bool yes = a.b % 2;
        m_rig.prompts.answers = {yes};
        QTest::mouseClick(b, Qt::LeftButton);
        m_rig.prompts.answers.clear();
        if (yes) {
            Program& mq = m_model.programs[size_t(q)];
            mq.items.clear();
            // Forgetting the file makes the model expect the next Save to ask for a name, as it
            // does for a program never saved.
            m_model.files[size_t(q)].clear();
            // It starts again with an animation.
            mq.pending = actual()[size_t(q)].pending;
        }
        return {};
    }
    case Act::Tick: {
        const int q = a.a % 2;
        QListWidget* l = list(q);
        if (!usable(l) || l->count() == 0)
            return {};
        const int row = a.b % l->count();
        // The click must hit the check box and not merely the row, so the style is asked where it
        // draws the box for this row. The rectangle is in viewport coordinates, as
        // visualItemRect() gives them.
        QStyleOptionViewItem option;
        option.initFrom(l);
        option.rect = l->visualItemRect(l->item(row));
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = l->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, l);
        modal(confirmWindow, [&] { QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, box.center()); });
        const Program now = actual()[size_t(q)];
        Program& mq = m_model.programs[size_t(q)];
        // Only normal items can be switched off; the highlight may move with the click.
        if (q == 0 && row < mq.items.size())
            mq.items[row].enabled = now.items.value(row).enabled;
        mq.pending = now.pending;
        if (q != p)
            m.pending = actual()[size_t(p)].pending;
        return {};
    }
    case Act::NewProgram:
        newProgram(a.a);
        return {};
    case Act::Save:
    case Act::SaveAs: {
        // Only a Save As, or a Save of a program without a file, asks for a name, and only then
        // can the user cancel. With b = 8 the question is cancelled, since 8 % 4 = 0; with b = 5
        // it is answered.
        const bool asked = a.act == Act::SaveAs || m_model.files[size_t(p)].isEmpty();
        const bool cancel = asked && a.b % 4 == 0;
        const QString path = tablePath(p, a.a % 3);
        // An empty list stands for the file window closed without a choice.
        m_rig.prompts.files = cancel ? QStringList() : QStringList{path};
        m_rig.prompts.otherwise = true; // "replace the table?" yes
        modal(confirmWindow,
              [&] { test::control<QAction>(m_rig.main(), a.act == Act::Save ? "FileSave" : "FileSaveAs")->trigger(); });
        m_rig.prompts.otherwise = false;
        m_rig.prompts.files.clear();
        // A plain Save goes back to the program's own file, even though a path was drawn above.
        if (!cancel)
            saved(p, asked ? path : m_model.files[size_t(p)]);
        return {};
    }
    case Act::Open: {
        // "Save it first?" no, or cancel; then one of the tables, or cancel.
        const bool ask = changed(p);
        // Cancelling is possible only where the question comes, which is when the model sees
        // unsaved changes.
        const bool cancelQuestion = ask && a.b % 3 == 0;
        const QString path = tablePath(p, a.a % 3);
        const bool exists = m_model.tables.contains(path);
        // Tables of the other program do not count: only those in this program's own folder can be
        // offered.
        const bool anyTable =
            std::any_of(m_model.tables.keyBegin(), m_model.tables.keyEnd(),
                        [this, p](const QString& t) { return t.startsWith(QFileInfo(tablePath(p, 0)).path()); });
        m_rig.prompts.cancels = cancelQuestion ? 1 : 0;
        m_rig.prompts.answers = {false};
        if (!anyTable)
            m_rig.prompts.answers = {false, false}; // no table yet: no new one either
        m_rig.prompts.files = exists ? QStringList{path} : QStringList();
        modal(confirmWindow, [&] { test::control<QAction>(m_rig.main(), "FileOpen")->trigger(); });
        m_rig.prompts.cancels = 0;
        m_rig.prompts.answers.clear();
        m_rig.prompts.files.clear();
        // In both cases no table was chosen, so the model must still hold as it is.
        if (cancelQuestion || !anyTable)
            return {};
        if (!exists) {
            // The file window closed: the program stays, its highlighted row
            // shown; an empty one goes on with a new text.
            m.pending.reset();
            if (m.items.isEmpty()) {
                m.pending = actual()[size_t(p)].pending;
                if (!m.pending || m.pending->nameint != kTypeText)
                    return QStringLiteral("an empty program did not go on with a text");
            }
            return {};
        }
        // The model takes the items recorded when that table was saved, not what the program
        // shows, so check() tests the whole trip through the file. A program just opened counts as
        // kept.
        m.items = m_model.tables[path];
        m.pending.reset();
        m.kept = m.items;
        m_model.files[size_t(p)] = path;
        if (m.items.isEmpty())
            m.pending = actual()[size_t(p)].pending;
        return {};
    }
    case Act::Language: {
        const QString language = QLatin1String(kLanguages[a.a % 4]);
        const bool cancel = a.b % 5 == 0;
        modal(
            [language, cancel](QDialog& d) {
                if (cancel) {
                    d.reject();
                    return;
                }
                auto* box = d.findChild<QComboBox*>(QStringLiteral("languagecombobox"));
                box->setCurrentIndex(box->findData(language));
                confirmWindow(d);
            },
            [this] { test::control<QAction>(m_rig.main(), "Language1")->trigger(); });
        // The model is left alone: a change of language must not alter an item.
        return {};
    }
    }
    return {};
}

QString Walker::edit(const Action& a)
{
    int p = 0;
    // Found before the action, while the slot still names the item the user sees. Null means that
    // the editor shows no item; the action is carried out all the same.
    TheAnimationData* target = editedInModel(p);
    QString failure;
    ItemEditor* ed = m_editor;
    switch (a.act) {
    case Act::Type:
    case Act::Erase: {
        QPlainTextEdit* memo = test::control<QPlainTextEdit>(*ed, "Memo2");
        if (!usable(memo))
            return {};
        memo->setFocus();
        // The caret goes to the end, so that typing appends and erasing takes from the tail; the
        // comparison below counts on both.
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        const QString was = memo->toPlainText();
        if (a.act == Act::Erase) {
            // a = 10 gives 1 + 10 % 8 = 3 presses, so there is at least one and at most eight.
            // Presses beyond the start of the text change nothing.
            for (int i = 0; i < 1 + a.a % 8; ++i)
                QTest::keyClick(memo, Qt::Key_Backspace);
        } else {
            // The character travels as the event's text, so accented letters arrive whatever key
            // they would belong to.
            for (QChar c : a.text)
                QTest::sendKeyEvent(QTest::KeyAction::Click, memo, Qt::Key_unknown, QString(c), {});
        }
        if (target && isSystemText(*target)) {
            const QString got =
                actual()[size_t(p)].items.size() > state().programs.currentItem && state().programs.currentItem >= 0
                    ? actual()[size_t(p)].items[state().programs.currentItem].datastring
                    : actual()[size_t(p)].pending.value_or(TheAnimationData{}).datastring;
            // Erasing five from "abc" wants max(0, 3 - 5) = 0 characters. For typing, "abc" plus
            // "def" may leave "abcde", which begins the wanted text and still holds the old one,
            // but not "ab" or "abd".
            const QString wanted =
                a.act == Act::Erase ? was.left(std::max<qsizetype>(0, was.size() - (1 + a.a % 8))) : was + a.text;
            // Past what the crosses show the end is cut: what is kept is how it began.
            if (a.act == Act::Erase ? got != wanted : !wanted.startsWith(got) || !got.startsWith(was))
                failure = QStringLiteral("%1 «%2» the item held «%3», it holds «%4»")
                              .arg(a.act == Act::Erase ? QStringLiteral("erased from") : QStringLiteral("typed into"),
                                   a.text, was, got);
        }
        break;
    }
    case Act::TextSize: {
        QComboBox* box = test::control<QComboBox>(*ed, "cbb1");
        if (!usable(box))
            return {};
        // The size is picked in the opened list with the mouse, and the popup is closed afterwards
        // if the click did not do it.
        box->showPopup();
        QAbstractItemView* v = box->view();
        const QModelIndex index = v->model()->index(a.a % box->count(), 0);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(index).center());
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        break;
    }
    case Act::Style: {
        // Bold, italic and underline, in this order; checkEditor() reads the same buttons back.
        QPushButton* b[] = {test::control<QPushButton>(*ed, "Button4"), test::control<QPushButton>(*ed, "Button10"),
                            test::control<QPushButton>(*ed, "Button11")};
        if (!usable(b[a.a % 3]))
            return {};
        QTest::mouseClick(b[a.a % 3], Qt::LeftButton);
        break;
    }
    case Act::ClockSize: {
        QPushButton* b[] = {test::control<QPushButton>(*ed, "Button7"), test::control<QPushButton>(*ed, "Button8"),
                            test::control<QPushButton>(*ed, "Button9")};
        if (!usable(b[a.a % 3]))
            return {};
        QTest::mouseClick(b[a.a % 3], Qt::LeftButton);
        break;
    }
    case Act::Effect: {
        QListWidget* l = test::control<QListWidget>(*ed, "lst2");
        if (!usable(l) || l->count() == 0)
            return {};
        const int row = a.a % l->count();
        clickRow(l, row);
        break;
    }
    case Act::Speed:
    case Act::Pause: {
        QSlider* s = a.act == Act::Speed ? test::control<QSlider>(*ed, "inTb") : test::control<QSlider>(*ed, "stoptb");
        if (!usable(s))
            return {};
        // Home sends the slider to its minimum first, so the end position depends on a alone: a =
        // 13 makes 13 % 5 = 3 presses from there.
        QTest::keyClick(s, Qt::Key_Home);
        for (int i = 0; i < a.a % 5; ++i)
            QTest::keyClick(s, Qt::Key_Right);
        break;
    }
    case Act::Option: {
        QWidget* groups[] = {test::control<RadioGroup>(*ed, "rg1"), test::control<RadioGroup>(*ed, "rg2"),
                             test::control<RadioGroup>(*ed, "cxrdgrp1")};
        QWidget* g = groups[a.a % 3];
        if (!usable(g))
            return {};
        const QList<QRadioButton*> radios = g->findChildren<QRadioButton*>();
        if (radios.isEmpty())
            return {};
        // A single button can be unusable although its group is not, hence the second test. The
        // click goes to the left edge, where the button's mark is.
        QRadioButton* r = radios[a.b % radios.size()];
        if (usable(r))
            QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(4, r->height() / 2));
        break;
    }
    default:
        break;
    }
    if (!failure.isEmpty() || !target)
        return failure;
    // The edited item takes what the editor made of the action; every other item
    // must be as it was (check() compares them with the model).
    const std::array<Program, 2> now = actual();
    // The slot is read again after the action and must still lead to an item of the same program.
    // The cases mirror editedInModel(), but on the program's own data.
    const int slot = state().programs.currentItem;
    const Program& q = now[size_t(p)];
    const std::optional<TheAnimationData> got = slot >= 0 && slot < q.items.size() ? std::optional(q.items[slot])
                                                : slot == q.items.size()           ? q.pending
                                                                                   : std::nullopt;
    if (!got)
        return QStringLiteral("the edited item is gone");
    // The effect has to be checked here, because the model adopts the edited item right afterwards
    // and check() would then find the two equal whatever was played.
    if (a.act == Act::Effect &&
        item::effectCodeOfIndex(a.a % test::control<QListWidget>(*ed, "lst2")->count()) != got->inmodeint)
        return QStringLiteral("effect row %1 chosen, the item plays effect %2")
            .arg(a.a % test::control<QListWidget>(*ed, "lst2")->count())
            .arg(got->inmodeint);
    *target = *got;
    return {};
}

QString Walker::check()
{
    // Counts are compared before contents, in each program and in its list, so the indexing that
    // follows stays in range. The first disagreement ends the check and becomes the failure text.
    const std::array<Program, 2> now = actual();
    for (int p = 0; p < 2; ++p) {
        const Program& m = m_model.programs[size_t(p)];
        const Program& a = now[size_t(p)];
        const char* name = p == 0 ? "normal" : "standby";
        if (a.items.size() != m.items.size())
            return QStringLiteral("the %1 program has %2 items, the model %3")
                .arg(QLatin1String(name))
                .arg(a.items.size())
                .arg(m.items.size());
        for (int i = 0; i < a.items.size(); ++i) {
            if (const QString d = differences(m.items[i], a.items[i]); !d.isEmpty())
                return QStringLiteral("%1 item %2: %3").arg(QLatin1String(name)).arg(i + 1).arg(d);
            // This is the row number that labelOf() strips: the second item must start with "2:".
            if (!a.items[i].caption.startsWith(QString::number(i + 1) + u':'))
                return QStringLiteral("%1 item %2 is captioned %3")
                    .arg(QLatin1String(name))
                    .arg(i + 1)
                    .arg(a.items[i].caption);
        }
        if (a.pending.has_value() != m.pending.has_value())
            return QStringLiteral("the %1 program %2 a pending item")
                .arg(QLatin1String(name), a.pending ? "has" : "lacks");
        if (a.pending)
            if (const QString d = differences(*m.pending, *a.pending); !d.isEmpty())
                return QStringLiteral("%1 pending item: %2").arg(QLatin1String(name), d);
        // The rows show the items, in order, with their marks.
        QListWidget* l = list(p);
        if (l->count() != a.items.size())
            return QStringLiteral("the %1 list shows %2 rows for %3 items")
                .arg(QLatin1String(name))
                .arg(l->count())
                .arg(a.items.size());
        for (int i = 0; i < l->count(); ++i) {
            QString shown = item::shownText(a.items[i]);
            // A row is held only to the first 39 characters of the text, and contains() lets other
            // marks stand around them.
            if (shown.size() > 39)
                shown = shown.left(39);
            if (!l->item(i)->text().contains(shown))
                return QStringLiteral("%1 row %2 reads %3 for «%4»")
                    .arg(QLatin1String(name))
                    .arg(i + 1)
                    .arg(l->item(i)->text(), shown);
            if ((l->item(i)->checkState() == Qt::Checked) != bool(a.items[i].enabled))
                return QStringLiteral("%1 row %2's mark is not the item's").arg(QLatin1String(name)).arg(i + 1);
        }
        // A program is changed only by an edit since it was last saved or sent.
        const bool kept = program::isKept(state().programs.all[size_t(p)], state().programs.dateWindows);
        // kept and changed() are opposites, so equal values are the error. The program's own
        // opinion is set against the model's comparison of the items with what was last kept.
        if (kept == changed(p))
            return QStringLiteral("the %1 program reads as %2").arg(QLatin1String(name), kept ? "kept" : "changed");
        // This goes over all items after each action, because an edit to one must not spoil
        // another's picture file; m_pictureChecked saves rendering the same picture again.
        for (const TheAnimationData& d : a.items)
            if (const QString f = checkPicture(d); !f.isEmpty())
                return QStringLiteral("%1: %2").arg(QLatin1String(name), f);
        if (a.pending)
            if (const QString f = checkPicture(*a.pending); !f.isEmpty())
                return QStringLiteral("%1 pending: %2").arg(QLatin1String(name), f);
    }

    // The editor shows the highlighted row's item, or the pending one with no
    // row highlighted, or nothing.
    const int p = programIndex(selected());
    const int slot = state().programs.currentItem;
    const Program& a = now[size_t(p)];
    for (int q = 0; q < 2; ++q) {
        const int row = list(q)->currentRow();
        // At most one of the two lists may highlight a row. With three items and slot 3, the
        // pending one, both lists must report -1.
        const int want = q == p && slot >= 0 && slot < a.items.size() ? slot : -1;
        if (row != want)
            return QStringLiteral("the %1 list highlights row %2, the editor shows slot %3 of the %4 program")
                .arg(q == 0 ? "normal" : "standby")
                .arg(row)
                .arg(slot)
                .arg(p == 0 ? "normal" : "standby");
    }
    if (slot >= 0 && slot < a.items.size())
        return checkEditor(a.items[slot]);
    if (slot == a.items.size() && a.pending)
        return checkEditor(*a.pending);
    return {};
}

QString Walker::checkEditor(const TheAnimationData& d)
{
    ItemEditor* ed = m_editor;
    if (ed->currentKind() != item::kindOf(d.nameint))
        return QStringLiteral("the editor shows a kind %1 for an item of kind %2")
            .arg(int(ed->currentKind()))
            .arg(int(item::kindOf(d.nameint)));
    if (isSystemText(d)) {
        const QString shown = test::control<QPlainTextEdit>(*ed, "Memo2")->toPlainText();
        if (shown != d.datastring && !(d.datastring.trimmed().isEmpty() && shown.trimmed().isEmpty()))
            return QStringLiteral("the editor shows «%1», the item holds «%2»").arg(shown, d.datastring);
        if (test::control<QPushButton>(*ed, "Button10")->isChecked() != (d.fontItalic == 1) ||
            test::control<QPushButton>(*ed, "Button11")->isChecked() != (d.fontunderline == 1) ||
            test::control<QPushButton>(*ed, "Button4")->isChecked() != editing::isBold(d))
            return QStringLiteral("the style buttons are not the item's style");
        // The item stores a size byte and the box has entries; textSizeEntry() translates, so the
        // comparison is between entries.
        if (const int entry = test::control<QComboBox>(*ed, "cbb1")->currentIndex();
            entry != item::textSizeEntry(d.showlab_1))
            return QStringLiteral("the size list shows entry %1, the item has %2")
                .arg(entry)
                .arg(item::textSizeEntry(d.showlab_1));
    }
    const QListWidget* animations = test::control<QListWidget>(*ed, "lst1");
    // Animations are numbered from 1 and rows from 0, so animation 7 belongs to row 6. Numbers
    // outside 1 to 200 are not looked up in this list.
    if (d.nameint >= 1 && d.nameint <= 200 && animations->currentRow() != d.nameint - 1)
        return QStringLiteral("the animation list shows row %1 for animation %2")
            .arg(animations->currentRow())
            .arg(d.nameint);
    QListWidget* effects = test::control<QListWidget>(*ed, "lst2");
    if (usable(effects) && item::kindOf(d.nameint) != TLedProgram::mbAnimation) {
        // Two rows stand for code 18: either may be the one highlighted.
        const int idx = item::effectIndexOfCode(d.inmodeint);
        // Compares codes rather than rows, and skips a code that has no row in the list as it is
        // now.
        if (idx >= 0 && idx < effects->count() && item::effectCodeOfIndex(effects->currentRow()) != d.inmodeint)
            return QStringLiteral("the effect list shows row %1, the item plays code %2")
                .arg(effects->currentRow())
                .arg(d.inmodeint);
    }
    QSlider* speed = test::control<QSlider>(*ed, "inTb");
    // A position of 0 or less is not compared with the bar.
    if (usable(speed))
        if (const int pos = item::positionOfSpeed(d.inspeed); pos > 0 && speed->value() != pos)
            return QStringLiteral("the speed bar shows %1, the item has %2").arg(speed->value()).arg(pos);
    return {};
}

QString Walker::checkPicture(const TheAnimationData& d)
{
    // Blank texts and items that are not system texts pass unchecked.
    if (!isSystemText(d) || d.datastring.trimmed().isEmpty())
        return {};
    // One panel stands for the whole set: FP0 or LD0, which has to match the panel type given to
    // expectedPicture() below.
    const QString code = m_fp ? QStringLiteral("FP0") : QStringLiteral("LD0");
    const QString file = item::bitmapSetFile(d.dirstr, code);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("«%1» has no picture %2").arg(d.datastring, file);
    const QByteArray bytes = f.readAll();
    // The key joins the item's text and style with the file's full contents. If either changes,
    // the picture is rendered and compared again; a picture that failed is never entered.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|")
                            .arg(d.datastring)
                            .arg(editing::isBold(d))
                            .arg(d.fontItalic)
                            .arg(d.fontunderline)
                            .arg(d.fontsize)
                            .arg(int(d.showlab_1)) +
                        QString::fromLatin1(bytes.toBase64());
    if (m_pictureChecked.contains(key))
        return {};
    QImage got;
    got.loadFromData(bytes, "BMP");
    if (litOnly(got) != litOnly(expectedPicture(d, m_widthLimit, m_fp ? PanelType::FP0 : PanelType::LD0)))
        return QStringLiteral("the picture of «%1» is not its text's").arg(d.datastring);
    m_pictureChecked.insert(key, true);
    return {};
}

QString Walker::sendAndCheck()
{
    // The normal program, not saved, sent.
    const Program& m = m_model.programs[0];
    // Without a usable send button or without items there is nothing to compare, and that is a
    // success.
    if (!usable(test::listButton(*m_lists, ProgramSelector::Normal, test::ListButton::Send)) || m.items.isEmpty())
        return {};
    // Two questions are answered in turn, first no and then yes.
    m_rig.prompts.answers = {false, true};
    modal(confirmWindow, [this] {
        QTest::mouseClick(test::listButton(*m_lists, ProgramSelector::Normal, test::ListButton::Send), Qt::LeftButton);
    });
    m_rig.prompts.answers.clear();
    const auto& cross = m_rig.cross();
    if (!cross.displayStarted)
        return QStringLiteral("the send did not reach the end");
    // The items in the list's order, each with its own picture; a ticked one
    // plays during the opening hours, the others outside them.
    const QList<TheAnimationData>& ticked = m.items;
    // i counts list rows and not what the cross stores. If the second of three items arrives in
    // two halves, the cross holds four entries, the second half is skipped and i still ends at 3.
    int i = 0;
    for (auto it = cross.items.cbegin(); it != cross.items.cend(); ++it) {
        if (it->kind == 0xF7) // the second half of a long picture
            continue;
        if (i >= ticked.size())
            return QStringLiteral("the cross received more items than the list shows");
        const TheAnimationData& d = ticked[i++];
        // One field says disabled and the other enabled, so equal values are the mistake.
        if (it->disabled == bool(d.enabled))
            return QStringLiteral("the cross's item %1 is %2 during the opening hours")
                .arg(i)
                .arg(d.enabled ? "off" : "on");
        if (isSystemText(d) && litOnly(m_rig.port->cross.itemBitmap(cross, it.key())) !=
                                   litOnly(expectedPicture(d, m_widthLimit, m_fp ? PanelType::FP0 : PanelType::LD0)))
            return QStringLiteral("the cross's item %1 is not the picture of «%2»").arg(i).arg(d.datastring);
        if (d.nameint >= 1 && d.nameint <= 200 && it->data.isEmpty())
            return QStringLiteral("the cross's item %1 carries no animation").arg(i);
    }
    // Too many items are caught inside the loop, too few here.
    if (i != ticked.size())
        return QStringLiteral("the cross received %1 items of %2").arg(i).arg(ticked.size());
    // Sent: nothing is left to lose.
    if (!program::isKept(m_rig.app->state().programs.all[0], m_rig.app->state().programs.dateWindows))
        return QStringLiteral("the normal program reads as changed after it was sent");
    return {};
}

} // namespace

// Prints the raw numbers as generated, not the row or button they led to: "up 7 12" works on list
// 7 % 2 = 1. Put back into an Action, they replay the step.
QString Action::describe() const
{
    QString out = QLatin1String(kActNames[int(act)]) + QStringLiteral(" %1 %2").arg(a).arg(b);
    if (!text.isEmpty())
        out += QStringLiteral(" «%1»").arg(text);
    return out;
}

std::vector<Action> generate(quint32 seed, int length)
{
    // The numbers of mt19937 are fixed by the C++ standard, whereas the results of a standard
    // distribution may differ between libraries. With plain remainders, a seed and a length name
    // one sequence.
    std::mt19937 rng(seed);
    // Editing and committing come often, the rest now and then.
    const std::pair<Act, int> weights[] = {
        {Act::Kind, 10},     {Act::Type, 14},  {Act::Erase, 4},      {Act::TextSize, 3}, {Act::Style, 4},
        {Act::ClockSize, 2}, {Act::Effect, 6}, {Act::Speed, 3},      {Act::Pause, 3},    {Act::Option, 3},
        {Act::Ok, 12},       {Act::Click, 8},  {Act::RightClick, 2}, {Act::Arrow, 3},    {Act::Up, 2},
        {Act::Down, 2},      {Act::Delete, 3}, {Act::DeleteAll, 1},  {Act::Tick, 3},     {Act::NewProgram, 1},
        {Act::Open, 2},      {Act::Save, 2},   {Act::SaveAs, 1},     {Act::Language, 1}};
    int total = 0;
    for (const auto& w : weights)
        total += w.second;
    std::vector<Action> out;
    for (int i = 0; i < length; ++i) {
        // A pick of 12 is past Kind's 10, leaves 2, and 2 is below Type's 14, so the action is
        // Type. The total, 95, comes from the table, so a weight can be changed there alone.
        int pick = int(rng() % quint32(total));
        Action a;
        for (const auto& w : weights) {
            if (pick < w.second) {
                a.act = w.first;
                break;
            }
            pick -= w.second;
        }
        // Both numbers are drawn for each action, whether it uses them or not. perform() and
        // edit() bring them into range with a remainder, because the number of rows is not known
        // until the action runs.
        a.a = int(rng() % 1000);
        a.b = int(rng() % 1000);
        if (a.act == Act::Type) {
            const int words = 1 + int(rng() % 3);
            for (int w = 0; w < words; ++w)
                a.text += (w ? QStringLiteral(" ") : QString()) + QString::fromUtf8(kWords[rng() % std::size(kWords)]);
        }
        out.push_back(a);
    }
    return out;
}

// The cross follows from the seed alone, so runMany() gives shrink() the same one the failure was
// found on.
Cross crossOf(quint32 seed)
{
    // One sequence in three for an FP cross, whose texts stop sooner.
    return seed % 3 == 0 ? Cross::FP : Cross::LD;
}

Outcome run(const std::vector<Action>& actions, Cross cross, bool send)
{
    // The handler applies to the whole process, so each call puts the previous one back before it
    // returns; shrink() calls this function many times in a row.
    g_previousHandler = qInstallMessageHandler(recordWarning);
    g_warnings.clear();
    Outcome out;
    {
        // Each run builds a fresh session, so the result does not hang on earlier runs. The inner
        // block ends the session before the handler is put back.
        Walker w(cross);
        // The walk stops at the first failure, and failedAt is that action's index. A failure
        // after sending carries actions.size(), one past the last index, which tells shrink() to
        // cut nothing at the start.
        for (size_t i = 0; i < actions.size() && out.ok; ++i) {
            const QString failure = w.step(actions[i]);
            if (!failure.isEmpty())
                out = {false, int(i), failure};
        }
        if (out.ok && send)
            if (const QString failure = w.sendAndCheck(); !failure.isEmpty())
                out = {false, int(actions.size()), failure};
    }
    qInstallMessageHandler(g_previousHandler);
    return out;
}

std::vector<Action> shrink(std::vector<Action> actions, Cross cross, Outcome& failure)
{
    // Actions after the failing one cannot matter: a failure at index 7 leaves the first eight.
    if (failure.failedAt >= 0 && size_t(failure.failedAt) < actions.size())
        actions.resize(size_t(failure.failedAt) + 1);
    // Drop chunks, then single actions, while the walk still fails.
    for (size_t chunk = std::max<size_t>(1, actions.size() / 2); chunk >= 1; chunk /= 2) {
        // Starting from 20 actions, chunks of 10, 5, 2 and 1 are tried.
        for (size_t at = 0; at + chunk <= actions.size();) {
            std::vector<Action> fewer = actions;
            fewer.erase(fewer.begin() + long(at), fewer.begin() + long(at + chunk));
            const Outcome o = run(fewer, cross);
            // A different failure counts as well as the one first seen, so `failure` is replaced
            // along with the sequence. `at` stays where it is, because the next chunk has moved
            // into that place; only a chunk that is needed is stepped over.
            if (!o.ok) {
                actions = fewer;
                failure = o;
                if (o.failedAt >= 0 && size_t(o.failedAt) < actions.size())
                    actions.resize(size_t(o.failedAt) + 1);
            } else {
                at += chunk;
            }
        }
        if (chunk == 1)
            break;
    }
    return actions;
}

int runMany(quint32 firstSeed, int count, int length, QStringList& report)
{
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        // Seeds are consecutive, so a reported seed and the length are enough to repeat a walk.
        const quint32 seed = firstSeed + quint32(i);
        const std::vector<Action> actions = generate(seed, length);
        Outcome o = run(actions, crossOf(seed));
        if (o.ok)
            continue;
        ++failed;
        // Saved now because shrink() overwrites `o` with the failure of the shortened sequence.
        // The report shows both, as they may differ.
        const QString first = o.failure;
        const std::vector<Action> few = shrink(actions, crossOf(seed), o);
        QString text = QStringLiteral("seed %1 (%5 cross): %2\n  shortest failing sequence (%3 actions): %4\n")
                           .arg(seed)
                           .arg(first)
                           .arg(few.size())
                           .arg(o.failure)
                           .arg(crossOf(seed) == Cross::FP ? QStringLiteral("FP") : QStringLiteral("LD"));
        for (const Action& a : few)
            text += QStringLiteral("    %1\n").arg(a.describe());
        report << text;
    }
    return failed;
}

} // namespace velcrest::test::walk
