// What a screen reader finds in every window, in each shipped language:
// every control a user can act on has a name with words in it, pictures say
// what they show, and Alt+letter is unique within each window.
#include "AccessibleWalk.h"
#include "AppRig.h"
#include "EveryWindow.h"
#include "app/widgets/Caption.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <functional>

using namespace velcrest;
using velcrest::test::AppRig;
using velcrest::test::control;

namespace {

// Every window in the state a user meets it in.
const QMap<QString, test::OpenWindow>& openers()
{
    // The map is built on the first call and shared afterwards, so callers may hold on to the
    // reference and iterate over it while windows are being read.
    static const QMap<QString, test::OpenWindow> kOpeners = [] {
        QMap<QString, test::OpenWindow> all = test::windowsInTheirStates();
        // The main window with a text item open in the editor.
        all.insert("tpform", [](AppRig& r, const test::ReadWindow& read) {
            control<QPushButton>(r.main(), "btn11")->click();
            read(r.main());
        });
        return all;
    }();
    return kOpeners;
}

QString roleName(QAccessible::Role role)
{
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// What is wrong in one window, one line each.
QStringList problems(QWidget& window)
{
    QStringList out;
    for (const test::AccessibleControl& c : test::accessibleControls(window)) {
        if (test::isInteractive(c.role) && !test::isSpokenName(c.name))
            out << QStringLiteral("%1 (%2) is read as \"%3\"").arg(c.where, roleName(c.role), c.name);
        // A picture passes with either a description or a name that can be spoken; it is reported
        // when it has neither.
        if (c.role == QAccessible::Graphic && c.description.isEmpty() && !test::isSpokenName(c.name))
            out << QStringLiteral("%1 (picture) has no description").arg(c.where);
    }
    // Alt+letter: one control per letter in the window, one entry per letter in a menu.
    QMap<QChar, QStringList> letters;
    // The map to fill is a parameter because the window and each menu keep separate counts. A
    // caption without an Alt letter yields a null character and is not noted.
    auto note = [&](QMap<QChar, QStringList>& used, const QString& caption, const QString& where) {
        const QChar c = mnemonics::mnemonicOf(caption);
        if (!c.isNull())
            used[c] << where;
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // findChildren() also reaches into dialogs owned by this window. Those have letters of
        // their own and are skipped, while menus, which are separate windows too, are let through.
        if (w->window() != &window && !qobject_cast<QMenu*>(w->window()))
            continue;
        // Buttons, labels and menu bar entries compete for the same letters: a button "&Save" and
        // a label "&Size" give "Alt+S for" both names. A label counts only with a buddy, since
        // without one its letter leads nowhere.
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            note(letters, b->text(), b->objectName());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            note(letters, l->text(), l->objectName());
        else if (auto* bar = qobject_cast<QMenuBar*>(w))
            for (QAction* a : bar->actions())
                note(letters, a->text(), a->objectName());
        if (auto* m = qobject_cast<QMenu*>(w)) {
            // A fresh map for each menu, so two menus may use the same letter and only a clash
            // within one is reported.
            QMap<QChar, QStringList> entries;
            for (QAction* a : m->actions())
                note(entries, a->text(), a->objectName());
            for (auto e = entries.begin(); e != entries.end(); ++e)
                if (e.value().size() > 1)
                    out << QStringLiteral("menu %1: Alt+%2 for %3").arg(m->objectName(), e.key(), e.value().join(','));
        }
    }
    for (auto e = letters.begin(); e != letters.end(); ++e)
        if (e.value().size() > 1)
            out << QStringLiteral("Alt+%1 for %2").arg(e.key()).arg(e.value().join(','));
    return out;
}

// Tab from the first control around the window: every press moves on, and
// the round comes back to where it began; the same backwards with Shift+Tab.
QStringList traps(QWidget& window)
{
    QStringList out;
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    QList<QWidget*> stops;
    // The focus chain is a ring that leads back to the window, which ends the loop. Hidden or
    // disabled widgets and those that Tab does not reach are no stops.
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
        if (w->isVisibleTo(&window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            stops << w;
    // A window without a stop has nothing to be trapped in and counts as fine.
    if (stops.isEmpty())
        return out;
    for (bool back : {false, true}) {
        QWidget* start = stops.first();
        start->setFocus(Qt::TabFocusReason);
        // The focus is read back instead of being taken from start, because a widget may pass it
        // on to a proxy. The round is measured from where it really landed.
        QWidget* at = QApplication::focusWidget();
        if (!at)
            return {QStringLiteral("no focus in the window")};
        // An upper limit, so that a focus that never returns cannot hang the test: with 4 stops it
        // is 15 presses, a little over three rounds.
        const int presses = int(stops.size()) * 3 + 3;
        bool round = false;
        for (int i = 0; i < presses && !round; ++i) {
            QWidget* before = QApplication::focusWidget();
            QTest::keyClick(before, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* now = QApplication::focusWidget();
            // With a single stop the focus rightly stays where it is, and that already counts as a
            // full round.
            if (now == before && stops.size() > 1) {
                out << QStringLiteral("%1 keeps the focus on %2")
                           .arg(back ? "Shift+Tab" : "Tab", before->objectName().isEmpty()
                                                                ? QString::fromLatin1(before->metaObject()->className())
                                                                : before->objectName());
                break;
            }
            round = now == at;
        }
        // A focus that got stuck has been reported above and is not reported again as a round left
        // open.
        if (!round && out.isEmpty())
            out << QStringLiteral("%1 never comes back to %2").arg(back ? "Shift+Tab" : "Tab", at->objectName());
    }
    return out;
}

} // namespace

// The windows are walked once per language in initTestCase(), which stores the findings. The test
// functions just look up their language and window, so one bad window fails its own row and leaves
// the others to be judged.
class TestAccessibility : public QObject {
    Q_OBJECT
    QMap<QString, QMap<QString, QStringList>> m_problems; // language → window → problems
    QMap<QString, QMap<QString, QStringList>> m_traps;

private slots:
    void initTestCase()
    {
        for (const QString& language : test::kShippedLanguages) {
            AppRig::Setup s;
            s.tiaoping = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=" + language.toLatin1() + "\n";
            s.cross.silent = true;
            AppRig r(s);
            r.start();
            QMap<QString, QStringList>& windows = m_problems[language];
            QMap<QString, QStringList>& trapped = m_traps[language];
            // Findings are added up, as a window may be read in more than one state. The entry is
            // created even when nothing is wrong, and the check after each opener relies on that.
            const test::ReadWindow read = [&](QWidget& w) {
                windows[w.objectName()] += problems(w);
                trapped[w.objectName()] += traps(w);
            };
            // Windows with an opener of their own are left to the loop below, and so is the main
            // window, which the "tpform" opener reads.
            for (QWidget* w : r.app->allWindows())
                if (!openers().contains(w->objectName()) && w != &r.main())
                    test::readShown(*w, read);
            for (auto o = openers().begin(); o != openers().end(); ++o) {
                o.value()(r, read);
                // Catches an opener that never got as far as reading its window, which would
                // otherwise pass as a window without problems. A failure here ends the
                // preparation, and Qt Test then runs none of the test functions.
                QVERIFY2(windows.contains(o.key()), qPrintable(o.key()));
            }
        }
    }

    // The rows come from the findings themselves. This works because Qt Test runs initTestCase()
    // before it asks for data.
    void everyControlIsNamed_data() { test::addLanguageWindowRows(m_problems); }

    void everyControlIsNamed()
    {
        QFETCH(QString, language);
        QFETCH(QString, window);
        const QStringList& p = m_problems[language][window];
        QVERIFY2(p.isEmpty(), qPrintable(QString::number(p.size()) + ": " + p.join("; ")));
    }

    // The rows made from m_problems fit m_traps too, since both maps are filled by the same
    // callback under the same names.
    void tabNeverTraps_data() { everyControlIsNamed_data(); }
    void tabNeverTraps()
    {
        QFETCH(QString, language);
        QFETCH(QString, window);
        const QStringList& p = m_traps[language][window];
        QVERIFY2(p.isEmpty(), qPrintable(p.join("; ")));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
