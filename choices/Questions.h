#pragma once

#include "platform/Markup.h"

#include <string>

namespace norva {

// The kinds of message box; the kind picks the icon.
enum class TBoxKind { Error, Warning, Information, Confirmation };

// What a question is about, so that a driver without a window (the
// unattended mode) can answer each risky choice by name.
enum class TTopic {
    None,
    NonEmptyFolder,      // install into a folder that already holds foreign files
    UpdateBuild,         // replace an installed build by a newer one
    SameBuild,           // restore an installed build from the package
    OlderBuild,          // replace an installed build by an older one
    LowSpace,            // go on although the volume seems too small
    ReuseProgramFolder,  // point an existing Programs-menu folder at the new files
    RemoveInstallation,  // remove an installed workplace (setup-remove)
};

// How the wizard's decisions talk to the user. The wizard answers with
// message boxes and the confirmation form; the unattended mode from its
// answer file. Every text is a template of the system's own with its
// arguments from outside (paths, names) as literal pieces: a message box
// shows it as it stands, the confirmation form draws its markup, and no
// tag in a path is ever read as markup. Called on the user-interface thread only.
class TQuestions {
public:
    virtual ~TQuestions() = default;

    // A message with one OK button.
    virtual void Tell(TBoxKind kind, const TMarkup& text) = 0;
    // A question with "Да" and "Нет"; true for "Да".
    virtual bool Ask(TTopic topic, TBoxKind kind, const TMarkup& text) = 0;
    // The confirmation form: the statement and the question are markup text,
    // the consent the caption of the box that must be ticked before "Да"
    // (shown as it stands). True only for a ticked consent and "Да".
    virtual bool ConfirmAction(TTopic topic, const TMarkup& statement, const TMarkup& question,
                               const TMarkup& consent) = 0;
    // A notice that a check is running; boxes shown meanwhile hide it. The
    // two calls pair up and may nest.
    virtual void BeginWait(const std::string& text) = 0;
    virtual void EndWait() = 0;
};

} // namespace norva
