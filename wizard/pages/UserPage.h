#pragma once

#include "wizard/pages/PageBase.h"

class QLineEdit;

namespace norva {

// Page 5: the name of the new workplace's user.
class TUserPage : public TPageBase {
    Q_OBJECT
public:
    explicit TUserPage(QWidget* parent);

    QLineEdit* UserNameEdit = nullptr;
};

} // namespace norva
