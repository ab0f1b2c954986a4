#include "app/DisplayGuard.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace norva {

namespace {

QtMessageHandler g_previous = nullptr;

void AnswerMissingDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        // Qt would abort next: the program ends here, having tested and
        // unpacked nothing, with nothing of its own to clean up.
        std::fprintf(stderr, "%s\n", kNoDisplay);
        std::fflush(stderr);
        std::_Exit(1);
    }
    // "Could not load the Qt platform plugin ... even though it was found"
    // would send the reader to reinstall the program; the window system's own
    // complaint ("could not connect to display :1") stays.
    if (context.category && std::strcmp(context.category, "qt.qpa.plugin") == 0)
        return;
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

TDisplayGuard::TDisplayGuard()
{
    g_previous = qInstallMessageHandler(AnswerMissingDisplay);
}

TDisplayGuard::~TDisplayGuard()
{
    qInstallMessageHandler(g_previous);
}

} // namespace norva
