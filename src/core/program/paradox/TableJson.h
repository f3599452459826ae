#pragma once

#include "core/program/paradox/ParadoxTable.h"

#include <QByteArray>

namespace velcrest::paradox {

// A table as JSON: {"fields": [{"name", "type", "size"}...], "records":
// [{column: value, ...}...]}, records in stored order. Numbers are numbers,
// Logical true/false, dates and times ISO text, binary fields base64 (null
// when empty), blank fields null.
QByteArray tableToJson(const Table& table);
// The reverse; BadValue with the reason when the JSON does not describe a
// table we can write.
[[nodiscard]] Result tableFromJson(const QByteArray& json, Table& out);

} // namespace velcrest::paradox
