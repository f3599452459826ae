#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

namespace velcrest {

class ProgramFolder;

// The family to ask for when the program wants "Arial". Where Arial itself is not
// installed this is Liberation Sans (same widths), loaded from its files if the
// font configuration does not already alias it. Needs a QGuiApplication.
QString arialFamily();

// Makes the program folder's aa.ttf available to this process, giving the
// family names it provides. Without the file the program's fonts serve.
enum class ProgramFontStatus { Ok, Missing, NotAFont };
[[nodiscard]] Result<ProgramFontStatus, QStringList> registerProgramFont(const ProgramFolder& folder);

} // namespace velcrest
