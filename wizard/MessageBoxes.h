#pragma once

#include "choices/Questions.h"

#include <QString>

class QWidget;

namespace norva {

// The standard message box of the wizard: titled with the application's
// title, with the kind's icon; the text is shown as it stands (nothing in
// it is markup or rich text), its carriage returns break its lines.
// The wait form is hidden while it shows. User-interface thread only.
void ShowMessage(TBoxKind kind, const QString& text, QWidget* parent = nullptr);
// The same with "Да" and "Нет"; true for "Да".
bool AskYesNo(TBoxKind kind, const QString& text, QWidget* parent = nullptr);

} // namespace norva
