#pragma once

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
// answer file. Called on the user-interface thread only.
class TQuestions {
public:
    virtual ~TQuestions() = default;

    // A message with one OK button.
    virtual void Tell(TBoxKind kind, const std::string& text) = 0;
    // A question with "Да" and "Нет"; true for "Да".
    virtual bool Ask(TTopic topic, TBoxKind kind, const std::string& text) = 0;
    // The confirmation form: the statement and the question are markup text,
    // the consent the caption of the box that must be ticked before "Да".
    // True only for a ticked consent and "Да".
    virtual bool ConfirmAction(TTopic topic, const std::string& statement, const std::string& question,
                               const std::string& consent) = 0;
    // A notice that a check is running; boxes shown meanwhile hide it. The
    // two calls pair up and may nest.
    virtual void BeginWait(const std::string& text) = 0;
    virtual void EndWait() = 0;
};

} // namespace norva
