#include "shell/WireAnimations.h"

#include "shell/Forms.h"
#include "windows/TfrmAnimationFlash.h"
#include "windows/TnameForm.h"
#include "windows/Ttpform.h"

#include <QAction>

namespace velcrest {

void wireAnimations(Forms& forms)
{
    Ttpform* main = forms.tpform.get();
    forms.frmAnimationFlash = new TfrmAnimationFlash(forms.state(), main);
    forms.nameForm = new TnameForm(forms.state(), main);
    // The entry stays hidden; it works when triggered (e.g. by a shortcut).
    for (QAction* a : main->hiddenEntries)
        if (a->objectName() == u"SetAnimation1")
            QObject::connect(a, &QAction::triggered, forms.nameForm, [n = forms.nameForm] {
                n->show();
                n->raise();
            });
}

} // namespace velcrest
