#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace velcrest {

// The cross models a text item gets one bitmap for.
enum class PanelType { LD0, LD1, GB0, GB1, HD1, HD2, HD3, HD4, CF0, LD5, FP0 };

inline constexpr int kPanelTypeCount = 11;

// The order in which a rendering pass writes the bitmap set; the preview reads LD0,
// which therefore comes first.
inline constexpr std::array<PanelType, kPanelTypeCount> kRenderOrder = {
    PanelType::LD0, PanelType::LD1, PanelType::GB0, PanelType::GB1, PanelType::HD1, PanelType::HD2,
    PanelType::HD3, PanelType::HD4, PanelType::CF0, PanelType::LD5, PanelType::FP0,
};

// "LD0", "HD1" … as used in file names and serial numbers.
QString panelTypeName(PanelType panel);
// Case-insensitive; nothing for codes that get no bitmap (HT1, LT0 …).
std::optional<PanelType> panelTypeFromName(QStringView name);
// The 72-pixel-wide models (the code contains "HD").
bool isHdPanel(PanelType panel);

} // namespace velcrest
