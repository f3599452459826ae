// Every window, opened in each shipped language, shows only texts of that
// language: none that another language's file gives for the same thing, none
// that the program itself writes in one language for all.
#include "AppRig.h"
#include "EveryWindow.h"
#include "app/i18n/FormTranslator.h"
#include "app/mainwindow/MainWindow.h"
#include "app/mainwindow/SplashScreen.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace velcrest;
using velcrest::test::AppRig;
using velcrest::test::control;

namespace {

// A text as the user reads it, line by line: no markup, no mnemonic marks;
// lines without a word (numbers, symbols) belong to no language.
QStringList lines(QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    QStringList out;
    static const QRegularExpression breaks(QStringLiteral("[\\n\\x{2028}\\x{2029}]"));
    static const QRegularExpression word(QStringLiteral("\\p{L}{2}"));
    for (QString line : text.split(breaks)) {
        line = line.simplified();
        if (line.contains(word))
            out << line;
    }
    return out;
}

// What a window shows, each line with where it stands.
using Shown = QList<std::pair<QString, QString>>;

void add(Shown& shown, const QString& where, const QString& text)
{
    for (const QString& l : lines(text))
        shown.append({where, l});
    // A link's words are read on their own, even inside a sentence.
    static const QRegularExpression link(QStringLiteral("<a [^>]*>(.*?)</a>"));
    for (auto m = link.globalMatch(text); m.hasNext();)
        add(shown, where + " link", m.next().captured(1));
}

Shown shownTexts(QWidget& window)
{
    Shown s;
    const QString form = window.objectName();
    add(s, QStringLiteral("title"), window.windowTitle());
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || !FormTranslator::belongsTo(w, &window))
            continue;
        const QString at =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        add(s, at + " tooltip", w->toolTip());
        add(s, at + " accessible name", w->accessibleName());
        add(s, at + " accessible description", w->accessibleDescription());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            add(s, at, l->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            add(s, at, b->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            add(s, at, g->title());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            add(s, at + " placeholder", e->placeholderText());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i)
                add(s, at + " item", c->itemText(i));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                add(s, at + " item", list->item(i)->text());
        } else if (auto* t = qobject_cast<QTableWidget*>(w)) {
            for (int i = 0; i < t->columnCount(); ++i)
                if (const QTableWidgetItem* h = t->horizontalHeaderItem(i))
                    add(s, at + " column", h->text());
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                for (int c = 0; c < tree->columnCount(); ++c)
                    add(s, at + " row", (*it)->text(c));
        }
    }
    for (QAction* a : window.findChildren<QAction*>())
        if (a->isVisible() && !a->objectName().isEmpty() && FormTranslator::belongsTo(a, &window))
            add(s, a->objectName() + " menu entry", a->text());
    return s;
}

// Every line of every text of a language file.
QSet<QString> fileTexts(const QString& language)
{
    const IniFile file(qEnvironmentVariable("VELCREST_DATA") + "/language/" + language + ".ini");
    QSet<QString> texts;
    for (const char* section : {"Translations", "Message", "NewMessage"})
        for (const QString& key : file.keys(QLatin1String(section)))
            for (const QString& l : lines(file.readString(QLatin1String(section), key)))
                texts.insert(l);
    return texts;
}

// Every window in the state a user meets it in.
const QMap<QString, test::OpenWindow>& openers()
{
    static const QMap<QString, test::OpenWindow> kOpeners = [] {
        QMap<QString, test::OpenWindow> all = test::windowsInTheirStates();
        all.insert("tpform", [](AppRig& r, const test::ReadWindow& read) { read(r.main()); });
        return all;
    }();
    return kOpeners;
}

} // namespace

class TestWindowLanguages : public QObject {
    Q_OBJECT
    // language → window → what it showed
    QMap<QString, QMap<QString, Shown>> m_shown;
    QMap<QString, QSet<QString>> m_own;              // language → the texts of its file
    QMap<QString, QSet<QString>> m_shownInLanguages; // text → the languages that show it

private slots:
    void initTestCase()
    {
        for (const QString& language : test::kShippedLanguages) {
            m_own[language] = fileTexts(language);
            AppRig::Setup s;
            s.tiaoping = "[system]\ncheck=1\nPortPath=vcross\n[Language]\nLanguage=" + language.toLatin1() + "\n";
            s.cross.silent = true;
            AppRig r(s);
            // The installed guide, which the help texts link to.
            r.dir.write("Guide/user-guide.en.html", "<html></html>");
            r.dir.write("Guide/user-guide.fr.html", "<html></html>");
            r.start();
            QMap<QString, Shown>& windows = m_shown[language];
            const test::ReadWindow read = [&](QWidget& w) { windows[w.objectName()] += shownTexts(w); };
            QList<QWidget*> all = r.app->allWindows();
            all << &r.app->splash();
            for (QWidget* w : all)
                if (!openers().contains(w->objectName()))
                    test::readShown(*w, read);
            for (auto o = openers().begin(); o != openers().end(); ++o) {
                o.value()(r, read);
                QVERIFY2(windows.contains(o.key()), qPrintable(o.key()));
            }
            for (const Shown& texts : std::as_const(windows))
                for (const auto& [where, text] : texts)
                    m_shownInLanguages[text].insert(language);
        }
    }

    void noTextOfAnotherLanguage_data() { test::addLanguageWindowRows(m_shown); }

    void noTextOfAnotherLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, window);
        QStringList leftovers;
        for (const auto& [where, text] : std::as_const(m_shown[language][window])) {
            if (m_own[language].contains(text))
                continue;
            QStringList others;
            for (const QString& other : test::kShippedLanguages)
                if (other != language && m_own[other].contains(text))
                    others << other;
            // A text no file has, shown in some languages but not in all: the
            // program's own text of one of them.
            const QSet<QString>& showing = m_shownInLanguages[text];
            if (others.isEmpty() && showing.size() > 1 && showing.size() < test::kShippedLanguages.size())
                others << QStringLiteral("built in, also shown in ") +
                              QStringList(showing.begin(), showing.end()).join(',');
            if (!others.isEmpty())
                leftovers << where + ": \"" + text + "\" (" + others.join(',') + ')';
        }
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join("; ")));
    }
};

QTEST_MAIN(TestWindowLanguages)
#include "tst_windowlanguages.moc"
