#pragma once

#include "wizard/pages/PageBase.h"

class QPlainTextEdit;

namespace norva {

// Page 1: the package's read-me.
class TReadMePage : public TPageBase {
    Q_OBJECT
public:
    explicit TReadMePage(QWidget* parent);

    // Replaces the memo's lines with the file's (Windows-1251 text); raises
    // the stream error when the file cannot be read.
    void LoadReadMe(const std::string& fileName);

    QPlainTextEdit* ReadMeMemo = nullptr;
};

} // namespace norva
