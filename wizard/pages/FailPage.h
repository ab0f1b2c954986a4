#pragma once

#include "wizard/pages/PageBase.h"

class QPlainTextEdit;
class QPushButton;

namespace norva {

// Page 8: the error that ended the run, and the offer to undo it.
class TFailPage : public TPageBase {
    Q_OBJECT
public:
    explicit TFailPage(QWidget* parent);

    QPlainTextEdit* ErrorMemo = nullptr;
    TDrawLabel* UndoSetupLabel = nullptr;
    QPushButton* UndoSetupButton = nullptr;
};

} // namespace norva
