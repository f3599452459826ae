#include "app/i18n/Mnemonics.h"

#include "app/i18n/FormTranslator.h"
#include "app/widgets/Caption.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace velcrest::mnemonics {

namespace {

// Letters a keyboard of any of the four languages types with Alt alone.
bool typeable(QChar c)
{
    return c.unicode() < 128 && c.isLetterOrNumber();
}

// The caption with a mark on a letter not in `used`, which takes it; the
// plain caption when every letter is taken or none can be typed.
QString marked(const QString& caption, QSet<QChar>& used)
{
    const QString plain = plainCaption(caption);
    if (plain.isEmpty() || Qt::mightBeRichText(plain))
        return caption;
    QList<qsizetype> order;
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (typeable(plain[i]) && (i == 0 || !plain[i - 1].isLetterOrNumber()))
            order << i;
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (typeable(plain[i]) && !order.contains(i))
            order << i;
    for (qsizetype i : order) {
        const QChar c = plain[i].toLower();
        if (used.contains(c))
            continue;
        used.insert(c);
        QString out = plain;
        // Literal ampersands must stay literal once marks are read again.
        out.replace(QStringLiteral("&"), QStringLiteral("&&"));
        qsizetype at = i;
        for (qsizetype k = 0; k < i; ++k)
            if (plain[k] == u'&')
                ++at;
        out.insert(at, u'&');
        return out;
    }
    QString out = plain;
    return out.replace(QStringLiteral("&"), QStringLiteral("&&"));
}

// A menu entry or title that is never shown leaves its letters to those that are.
bool unshown(QAction* a, const QString& caption)
{
    if (a->isVisible())
        return false;
    a->setText(plainCaption(caption).replace(QStringLiteral("&"), QStringLiteral("&&")));
    return true;
}

// Menu entries (or a menu bar's titles) take letters from `used`; the entries
// of each menu under them are unique within that menu.
void assignEntries(const QList<QAction*>& entries, QSet<QChar>& used)
{
    for (QAction* a : entries) {
        if (a->isSeparator() || a->text().isEmpty() || unshown(a, a->text()))
            continue;
        a->setText(marked(a->text(), used));
        if (QMenu* sub = a->menu()) {
            QSet<QChar> own;
            assignEntries(sub->actions(), own);
        }
    }
}

bool takesMnemonic(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return !b->text().isEmpty();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->buddy() && !l->text().isEmpty() && l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text());
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return g->isCheckable() && !g->title().isEmpty();
    return false;
}

QString captionOf(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return static_cast<QGroupBox*>(w)->title();
}

void setCaption(QWidget* w, const QString& text)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else
        static_cast<QGroupBox*>(w)->setTitle(text);
}

// Assistive technologies name a field by the label that leads to it, but not
// a list, a table or a slider: those take their label's words, anew whenever
// the label changes, unless a name of their own was given.
void nameListsByTheirLabels(QWidget* window)
{
    static const char* const kNamedByLabel = "velcrestNamedByLabel";
    for (QLabel* l : window->findChildren<QLabel*>()) {
        QWidget* b = l->buddy();
        if (!b || !FormTranslator::belongsTo(l, window) ||
            !(qobject_cast<QAbstractItemView*>(b) || qobject_cast<QAbstractSlider*>(b)))
            continue;
        if (!b->accessibleName().isEmpty() && !b->property(kNamedByLabel).toBool())
            continue;
        b->setAccessibleName(plainCaption(l->text()));
        b->setProperty(kNamedByLabel, true);
    }
}

} // namespace

void assign(QWidget* window)
{
    QSet<QChar> used;
    // The menu bar's titles first: Alt+letter opens a menu before it presses a button.
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (!FormTranslator::belongsTo(bar, window))
            continue;
        assignEntries(bar->actions(), used);
    }
    // Controls hidden on purpose (shown only in some cases, or never) take
    // what letters are left once the others have theirs.
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (FormTranslator::belongsTo(w, window) && takesMnemonic(w))
            controls << w;
    std::stable_partition(controls.begin(), controls.end(), [](const QWidget* w) { return !w->isHidden(); });
    for (QWidget* w : controls)
        setCaption(w, marked(captionOf(w), used));
    nameListsByTheirLabels(window);
}

} // namespace velcrest::mnemonics
