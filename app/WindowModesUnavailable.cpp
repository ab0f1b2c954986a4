#include "app/WizardProgram.h"

#include "platform/MessageBox.h"

namespace norva {

namespace {

constexpr const char* kCommandLineOnly =
    "Эта программа установки работает из командной строки:\n\n"
    "  setup -e <каталог>: распаковать установочный комплект в каталог;\n\n"
    "  setup -s <файл ответов>: установить программу без окон по файлу ответов.";

} // namespace

// This build has no wizard: every mode with a window is told which modes it has.
int RunWizard(int& /*argc*/, char** /*argv*/, const TCommand& /*command*/, std::string& /*launchRequest*/)
{
    platform::ShowSystemErrorBox(kSetupTitle, kCommandLineOnly);
    return 1;
}

} // namespace norva
