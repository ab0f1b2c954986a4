#pragma once

class QLineEdit;

namespace norva {

// Overwrite mode of the application's single-line text fields (QLineEdit).
// The switch is off by default; the program turns it on at start-up. With the
// switch on, Insert (without Shift, Ctrl or Alt) toggles the overwrite state;
// while both are on, a typed character replaces the one after the caret and
// the caret is drawn as a block as wide as that character.
// Turning the switch on needs the QApplication to exist.
void SetEditOverwriteMode(bool on);
bool EditOverwriteMode();

// The state that Insert toggles (off at start).
bool EditOverwriteState();
void SetEditOverwriteState(bool on);

// Both the switch and the state: typed characters overwrite.
bool EditOverwriting();

// The width of the caret that the field shows in its present state.
int EditCaretWidth(const QLineEdit& edit);

} // namespace norva
