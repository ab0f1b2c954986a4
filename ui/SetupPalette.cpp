/*
 * Builds one fixed palette and installs it for the whole application. SetupPalette fills the roles
 * in layers, general values first and disabled ones last, and ApplySetupPalette hands the result
 * to Qt.
 */
#include "ui/SetupPalette.h"

#include <QApplication>

#include <utility>

namespace norva {

namespace {

const QColor kFace(0xD4, 0xD0, 0xC8);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0x00, 0x00, 0x00);
// 4.85:1 on the face, 7.5:1 on white.
const QColor kGrayText(0x55, 0x55, 0x55);

} // namespace

QPalette SetupPalette()
{
    // This constructor derives the remaining roles from the button and window colours; the table
    // below then replaces the ones it names.
    QPalette palette(kFace, kFace);
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Base, kWhite},
        {QPalette::AlternateBase, QColor(0xF4, 0xF3, 0xF0)},
        {QPalette::Text, kBlack},
        {QPalette::WindowText, kBlack},
        {QPalette::ButtonText, kBlack},
        {QPalette::Light, kWhite},
        {QPalette::Midlight, QColor(0xE4, 0xE1, 0xDC)},
        {QPalette::Mid, QColor(0xA0, 0x9E, 0x98)},
        {QPalette::Dark, QColor(0x80, 0x80, 0x80)},
        {QPalette::Shadow, QColor(0x40, 0x40, 0x40)},
        {QPalette::Highlight, QColor(0x31, 0x6A, 0xC5)},  // 5.2:1 under white text
        {QPalette::HighlightedText, kWhite},
        {QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1)},
        {QPalette::ToolTipText, kBlack},
        {QPalette::PlaceholderText, kGrayText},
    };
    for (const auto& [role, color] : roles)
        palette.setColor(role, color);
    // setColor without a group writes the active, inactive and disabled groups alike, so the
    // disabled texts have to be set after the loop above or they would turn black again.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, kGrayText);
    // A disabled field keeps its white ground, where grey text reads even better than on the face.
    palette.setColor(QPalette::Disabled, QPalette::Base, kWhite);
    return palette;
}

void ApplySetupPalette()
{
    QApplication::setPalette(SetupPalette());
}

} // namespace norva
