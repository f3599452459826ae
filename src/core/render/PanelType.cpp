/*
 * Turns panel types into their short codes and back through one small name table, and picks out
 * the HD types.
 */
#include "core/render/PanelType.h"

namespace velcrest {

namespace {
// Kept in enumerator order: the enum value is the index here, and panelTypeFromName() casts the
// index back.
const char* const kNames[kPanelTypeCount] = {"LD0", "LD1", "GB0", "GB1", "HD1", "HD2",
                                             "HD3", "HD4", "CF0", "LD5", "FP0"};
}

QString panelTypeName(PanelType panel)
{
    return QString::fromLatin1(kNames[static_cast<int>(panel)]);
}

std::optional<PanelType> panelTypeFromName(QStringView name)
{
    for (int i = 0; i < kPanelTypeCount; ++i) {
        if (name.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<PanelType>(i);
    }
    return std::nullopt;
}

bool isHdPanel(PanelType panel)
{
    switch (panel) {
    case PanelType::HD1:
    case PanelType::HD2:
    case PanelType::HD3:
    case PanelType::HD4:
        return true;
    default:
        return false;
    }
}

} // namespace velcrest
