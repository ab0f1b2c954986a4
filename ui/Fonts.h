#pragma once

namespace norva {

// Makes the font names that the forms and controls ask for ("Arial",
// "Tahoma", "MS Sans Serif", "Courier New", their "Cyr" variants, ...) resolve
// to installed fonts with Cyrillic letters. Call once, after the application
// object exists and before the first window is made; calling it again is harmless.
void InitFonts();

} // namespace norva
