#include "platform/MessageBox.h"

#include <iostream>

namespace norva::platform {

// No box of the system's own here without the window toolkit: the text goes
// to standard error, after its title.
void ShowSystemErrorBox(const std::string& title, const std::string& text)
{
    std::cerr << title << ": " << text << '\n';
}

} // namespace norva::platform
