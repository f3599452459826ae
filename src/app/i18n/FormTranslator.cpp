/*
 * Puts a window's texts into another language and writes them back out as a template. Both
 * directions walk the window's children, pass over unnamed objects, Qt's internal helpers and the
 * contents of other windows it owns, and build their keys from object names through
 * translationKey. Translating uses each control's present text as the fallback, turns the window
 * white with black captions and ends with fresh Alt marks from mnemonics::assign; exporting strips
 * such marks again. A new kind of control needs a branch in both walks.
 */
#include "app/i18n/FormTranslator.h"

#include "app/i18n/Mnemonics.h"
#include "app/widgets/Caption.h"

#include <optional>

#include "core/i18n/Languages.h"
#include "core/i18n/Messages.h"
#include "app/widgets/RadioGroup.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QWidget>

namespace velcrest {

namespace {

// Goes with the white background that translateForm sets, on which the light text of a dark
// palette would hardly show. Two roles are set so that one helper serves labels, group titles and
// buttons.
void blackText(QWidget* w)
{
    // Disabled controls keep their grey.
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::WindowText, Qt::black);
        p.setColor(g, QPalette::ButtonText, Qt::black);
    }
    w->setPalette(p);
}

// The texts of the controls that carry numbered items; none for other controls.
std::optional<QStringList> itemTexts(const QObject* o)
{
    QStringList texts;
    if (auto* c = qobject_cast<const QComboBox*>(o)) {
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    } else if (auto* l = qobject_cast<const QListWidget*>(o)) {
        for (int i = 0; i < l->count(); ++i)
            texts << l->item(i)->text();
    } else if (auto* t = qobject_cast<const QTableWidget*>(o)) { // its column titles
        // A column without a header item gives an empty string instead of being left out, because
        // the position in the list is also the number in the key. With the titles A, none, C, the
        // last one keeps index 2.
        for (int i = 0; i < t->columnCount(); ++i)
            texts << (t->horizontalHeaderItem(i) ? t->horizontalHeaderItem(i)->text() : QString());
    } else if (auto* r = qobject_cast<const RadioGroup*>(o)) {
        for (int i = 0; i < r->count(); ++i)
            texts << r->itemText(i);
    } else {
        return std::nullopt;
    }
    return texts;
}

// Expects a list from itemTexts for the same control: a longer one would reach list rows that do
// not exist, where item(i) is null. The table takes ownership of a header item made here.
void setItemTexts(QObject* o, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i) {
        if (auto* c = qobject_cast<QComboBox*>(o)) {
            c->setItemText(i, texts[i]);
        } else if (auto* l = qobject_cast<QListWidget*>(o)) {
            l->item(i)->setText(texts[i]);
        } else if (auto* t = qobject_cast<QTableWidget*>(o)) {
            if (QTableWidgetItem* h = t->horizontalHeaderItem(i))
                h->setText(texts[i]);
            else
                t->setHorizontalHeaderItem(i, new QTableWidgetItem(texts[i]));
        } else if (auto* r = qobject_cast<RadioGroup*>(o)) {
            r->setItemText(i, texts[i]);
        }
    }
}

// A key needs an object name, so unnamed objects cannot be translated. Names starting with qt_ are
// those Qt gives its internal children, such as a scroll area's viewport.
bool isOurs(const QObject* o)
{
    const QString n = o->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}

} // namespace

// Climbs from the object itself through its parents and stops at the form, which is not tested. A
// button in a dialog owned by the main window meets the dialog first, so it is not the main
// window's; with the dialog as the form, the climb ends there and gives true. Callers pass
// descendants of the form: an object outside it that meets no window also gives true.
bool FormTranslator::belongsTo(const QObject* o, const QWidget* form)
{
    // A window owned by another (a dialog of the main window) has keys of its own;
    // its menus are part of it.
    for (const QObject* p = o; p && p != form; p = p->parent())
        if (const auto* w = qobject_cast<const QWidget*>(p); w && w->isWindow() && !qobject_cast<const QMenu*>(w))
            return false;
    return true;
}

namespace {

// The buttons of a radio group belong to it, not to the window.
bool insideRadioGroup(const QObject* o)
{
    // Starts at the parent, so a RadioGroup does not count as inside itself and still gets its
    // title and item texts.
    for (QObject* p = o->parent(); p; p = p->parent())
        if (qobject_cast<RadioGroup*>(p))
            return true;
    return false;
}

} // namespace

QString FormTranslator::lookup(const QString& key, const QString& current) const
{
    return m_lang.readString(kTranslations, key, current);
}

void FormTranslator::translateForm(QWidget* form) const
{
    const QString formName = form->objectName();
    form->setAutoFillBackground(true);
    QPalette pal = form->palette();
    // Child widgets inherit this white unless they set a colour of their own; windows owned by
    // this one do not.
    pal.setColor(QPalette::Window, Qt::white);
    form->setPalette(pal);
    form->setWindowTitle(lookup(translationKey::caption(formName), form->windowTitle()));

    const auto children = form->findChildren<QObject*>();
    for (QObject* o : children) {
        if (!isOurs(o) || !belongsTo(o, form))
            continue;
        const QString name = o->objectName();
        const QString captionKey = translationKey::caption(formName, name);

        if (auto* a = qobject_cast<QAction*>(o)) {
            a->setText(lookup(captionKey, a->text()));
            continue;
        }
        // The group's buttons get their texts through RadioGroup::setItemText below; handling them
        // here as well would give them a second set of keys.
        if (insideRadioGroup(o))
            continue;
        if (auto* w = qobject_cast<QWidget*>(o))
            w->setAccessibleName(lookup(translationKey::accessibleName(formName, name), w->accessibleName()));
        if (std::optional<QStringList> texts = itemTexts(o)) {
            for (int i = 0; i < texts->size(); ++i)
                (*texts)[i] = lookup(translationKey::item(formName, name, i), texts->at(i));
            setItemTexts(o, *texts);
            // The edit text comes after the items, because renaming the current item also changes
            // what an editable box shows.
            if (auto* g = qobject_cast<RadioGroup*>(o))
                g->setTitle(lookup(captionKey, g->title()));
            else if (auto* c = qobject_cast<QComboBox*>(o); c && c->isEditable())
                c->setEditText(lookup(captionKey, c->currentText()));
            continue;
        }
        // Tool buttons and push buttons are QAbstractButtons too, so the general branch has to
        // stay behind theirs. A tool button gets its tip here, while its text is left alone.
        if (auto* l = qobject_cast<QLabel*>(o)) {
            l->setText(lookup(captionKey, l->text()));
            blackText(l);
        } else if (auto* tb = qobject_cast<QToolButton*>(o)) {
            tb->setToolTip(lookup(translationKey::toolHint(formName, name), tb->toolTip()));
        } else if (auto* pb = qobject_cast<QPushButton*>(o)) {
            pb->setText(lookup(captionKey, pb->text()));
            pb->setToolTip(lookup(translationKey::hint(formName, name), pb->toolTip()));
            blackText(pb);
        } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            b->setText(lookup(captionKey, b->text()));
            blackText(b);
        } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
            g->setTitle(lookup(captionKey, g->title()));
            blackText(g);
        }
    }
    // Must come last: the marks are chosen from the captions as they now read, and a text set
    // afterwards would lose its mark.
    mnemonics::assign(form);
}

bool FormTranslator::exportTemplate(const QList<QWidget*>& forms, const Messages& messages, const QString& path)
{
    IniFile out(path);
    auto put = [&out](const QString& key, const QString& value) { out.writeString(kTranslations, key, value); };
    for (QWidget* form : forms) {
        const QString formName = form->objectName();
        put(translationKey::caption(formName), form->windowTitle());
        const auto children = form->findChildren<QObject*>();
        for (QObject* o : children) {
            if (!isOurs(o) || insideRadioGroup(o) || !belongsTo(o, form))
                continue;
            const QString name = o->objectName();
            const QString captionKey = translationKey::caption(formName, name);
            const std::optional<QStringList> texts = itemTexts(o);
            // Accessible names are written only when set, whereas captions and tips go out even
            // when empty.
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->accessibleName().isEmpty())
                put(translationKey::accessibleName(formName, name), w->accessibleName());
            if (auto* a = qobject_cast<QAction*>(o)) {
                put(captionKey, mnemonics::plainCaption(a->text()));
            } else if (texts) {
                for (int i = 0; i < texts->size(); ++i)
                    put(translationKey::item(formName, name, i), texts->at(i));
                if (auto* g = qobject_cast<RadioGroup*>(o))
                    put(captionKey, g->title());
                else if (auto* c = qobject_cast<QComboBox*>(o))
                    put(captionKey, c->currentText());
            } else if (auto* l = qobject_cast<QLabel*>(o)) {
                // mnemonics::assign marks only labels with a buddy, so in other labels an
                // ampersand belongs to the text and stays.
                put(captionKey, l->buddy() ? mnemonics::plainCaption(l->text()) : l->text());
            } else if (auto* tb = qobject_cast<QToolButton*>(o)) {
                put(translationKey::toolHint(formName, name), tb->toolTip());
            } else if (auto* pb = qobject_cast<QPushButton*>(o)) {
                put(captionKey, mnemonics::plainCaption(pb->text()));
                put(translationKey::hint(formName, name), pb->toolTip());
            } else if (auto* rb = qobject_cast<QRadioButton*>(o)) {
                put(formName + u'.' + name + QStringLiteral(".caption"), mnemonics::plainCaption(rb->text()));
            } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
                put(captionKey, mnemonics::plainCaption(b->text()));
            } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
                put(captionKey, mnemonics::plainCaption(g->title()));
            }
        }
    }
    // Each key serves both to look the text up in Messages and to name its entry in the file.
    static const char* const kExported[] = {"nofile",    "Sending",      "NoAnswer",      "AnswerError", "SetError",
                                            "SendingOk", "portSetError", "portopenError", "strlenError"};
    for (const char* key : kExported)
        out.writeString(QStringLiteral("Message"), QLatin1String(key), messages.byKey(QLatin1String(key)));
    return out.save().ok();
}

} // namespace velcrest
