#pragma once

#include <QString>

namespace velcrest {

class ProgramFolder;

// The family to ask for when the program wants "Arial". Where Arial itself is not
// installed this is Liberation Sans (same widths), loaded from its files if the
// font configuration does not already alias it. Needs a QGuiApplication.
QString arialFamily();

// Makes the program folder's aa.ttf available to this process. Returns the family
// names it provides; empty when the file is missing or not a font.
QStringList registerProgramFont(const ProgramFolder& folder);

} // namespace velcrest
