#pragma once

namespace norva {

// Makes the kit's controls known to screen readers through Qt's
// accessibility interfaces (AT-SPI on Linux, UI Automation on Windows):
//   TDrawLabel, TNorvaTipPanel      static text named by what it draws (no tags)
//   TTitleLabel                     heading named by its caption
//   TFramedPanel                    panel named by its caption
//   TNorvaProgressBar               progress bar with its value, 0 to 100
//   TNorvaComboBox                  combo box named by its item's plain text,
//                                   its open list's rows as list items, "-" as separators
//   TMlHintWindow                   tool tip named by the text it shows
//   TNorvaWaitSmallForm             notification named by its notice
//   TAssumeForm                     alert described by its statement
// Captions that change are told as name changes, a moving progress bar as
// value changes. Needs the QApplication; calling it again is harmless.
// User-interface thread only.
void InstallKitAccessibility();

} // namespace norva
