/*
 * Creates the two animation windows as children of the main window, stores them in Forms and hooks
 * them up. The chooser is reached through an event filter on the whole application, and what it
 * applied is passed on to the program list that state.programSelector picks. The main window must
 * already exist in Forms when the wiring runs.
 */
#include "shell/WireAnimations.h"

#include "compose/ProgramLists.h"
#include "shell/Forms.h"
#include "state/AppState.h"
#include "animations/AnimationChooserDialog.h"
#include "animations/AnimationNamesDialog.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

namespace velcrest {

namespace {

// A left press on the main window's animation button opens the chooser
// instead of reaching the button.
class AnimationButtonFilter : public QObject {
public:
    AnimationButtonFilter(QWidget* main, AnimationChooserDialog* chooser) : QObject(chooser), m_main(main), m_chooser(chooser)
    {
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Installed on the application, the filter sees events of widgets everywhere in the
        // program, so the type is tested first; only then is the cast to QMouseEvent valid.
        if (e->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // The window test is needed because the name is not unique: the upgrade dialog also has a
        // button called btn1, and its presses must pass through.
        if (!w || w->objectName() != u"btn1" || w->window() != m_main || !w->isEnabled())
            return false;
        m_chooser->exec();
        return true;
    }

private:
    QWidget* m_main;
    AnimationChooserDialog* m_chooser;
};

} // namespace

void wireAnimations(Forms& forms)
{
    MainWindow* main = forms.tpform.get();
    forms.frmAnimationFlash = new AnimationChooserDialog(forms.state(), main);
    forms.nameForm = new AnimationNamesDialog(forms.state(), main);
    qApp->installEventFilter(new AnimationButtonFilter(main, forms.frmAnimationFlash));
    QObject::connect(forms.frmAnimationFlash, &AnimationChooserDialog::applied, main, [main, &state = forms.state()](int added) {
        main->programLists->itemsReplaced(state.programSelector == 1 ? 1 : 0, added);
    });
    // The entry stays hidden; it works when triggered (e.g. by a shortcut).
    for (QAction* a : main->hiddenEntries)
        if (a->objectName() == u"SetAnimation1")
            QObject::connect(a, &QAction::triggered, forms.nameForm, [n = forms.nameForm] {
                n->show();
                n->raise();
            });
}

} // namespace velcrest
