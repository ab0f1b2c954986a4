#pragma once

#include "wizard/pages/PageBase.h"

class QPlainTextEdit;

namespace norva {

// Page 6: the summary of every choice before the run.
class TReadyPage : public TPageBase {
    Q_OBJECT
public:
    explicit TReadyPage(QWidget* parent);

    // The text's carriage returns break its lines.
    void ShowSummary(const std::string& text);

    QPlainTextEdit* SummaryMemo = nullptr;
};

// Puts a text whose lines end with carriage returns into a memo.
void SetMemoLines(QPlainTextEdit& memo, const std::string& text);
// A read-only memo with both scroll bars at a place on a page.
QPlainTextEdit* AddMemo(QWidget* parent, const QRect& bounds, const char* name);

} // namespace norva
