#pragma once

#include <QString>
#include <QStringList>

namespace velcrest {
class ProgramFolder;
}

namespace velcrest::link {

// The panel type code of a cross serial number (three characters, e.g. "LD0",
// "GB2", "HD3"), from the model letters printed in the serial.
QString panelTypeCode(const QString& serial);

// The sign family of a serial: 0 FP crosses, 1 GB0/GB1, 2 the LD, HD and other
// listed panels, 3 anything else.
int crossFamily(const QString& serial);

// Bytes in one chunk of an item bitmap for a panel type code: one panel width.
int itemChunkLength(const QString& panelCode);

// Rows of the panel whose chunks are chunkLength bytes (16, 24 or 32).
int panelRows(int chunkLength);

// The enrolled crosses: the first 10 characters of each Regedit/*.ini name,
// in name order, at most 61 (the size of the target list).
QStringList enrolledSerials(const ProgramFolder& folder);

} // namespace velcrest::link
