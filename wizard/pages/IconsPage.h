#pragma once

#include "wizard/pages/PageBase.h"

#include <string>

class QLineEdit;

namespace norva {

class TFramedPanel;
class TMultiLineCheckBox;

// Page 4: the Programs-menu folder and the other shortcuts.
class TIconsPage : public TPageBase {
    Q_OBJECT
public:
    explicit TIconsPage(QWidget* parent);

    // Formats the check boxes' captions with the program name.
    void SetProgramName(const std::string& name);
    // A place for shortcuts that this desktop lacks: its box is off and cannot be ticked.
    static void Unavailable(TMultiLineCheckBox& box);

    TMultiLineCheckBox* CreateProgramFolderCheckBox = nullptr;
    TFramedPanel* ProgramFolderNamePanel = nullptr;
    QLineEdit* ProgramFolderNameEdit = nullptr;
    TMultiLineCheckBox* CreateDesktopShortcutsCheckBox = nullptr;
    TMultiLineCheckBox* CreateQuickLanchShortcutsCheckBox = nullptr;
};

} // namespace norva
