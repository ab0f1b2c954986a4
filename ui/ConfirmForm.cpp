/*
 * Runs a modal yes-or-no dialog and reduces its outcome to a bool. ConfirmAction creates the form
 * on the stack, hands the texts to SetTexts and runs exec(), which the buttons end through done()
 * with their own result codes. The tick box drives the first button through its toggled signal.
 * SetTexts fills the labels before it calls FitStatement, because the growth is worked out from
 * the caption already set.
 */
#include "ui/ConfirmForm.h"

#include "ui/DrawLabels.h"
#include "ui/FormIcons.h"
#include "ui/FramedPanel.h"
#include "ui/MarkupText.h"
#include "ui/MnemonicText.h"
#include "ui/MultiLineCheckBox.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace norva {

namespace {

const QString kCaption = QStringLiteral("Внимание!");
// Room a statement that makes the form grow keeps above and below its lines.
constexpr int kStatementPadding = 4;

TDrawLabel* MakeTextLabel(QWidget* parent, const QRect& bounds)
{
    auto* label = new TDrawLabel(parent);
    label->setGeometry(bounds);
    label->SetCentered(true);
    return label;
}

} // namespace

TAssumeForm::TAssumeForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setWindowTitle(kCaption);
    // Comes before the panel is placed from height(): 299 - 41 puts it at y 258.
    setFixedSize(402, 299);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto* image = new QLabel(this);
    image->setGeometry(16, 16, 32, 32);
    image->setPixmap(QPixmap::fromImage(StopIcon()));

    auto* caption = new QLabel(kCaption, this);
    QFont captionFont(QStringLiteral("Tahoma"), 9, QFont::Bold);
    caption->setFont(captionFont);
    caption->move(56, 24);
    caption->adjustSize();

    drawLabel1_ = MakeTextLabel(this, QRect(16, 56, 369, 105));
    drawLabel1_->Frame().SetLines(flTop | flBottom);
    drawLabel1_->Frame().SetColor(clMaroon);

    drawLabel2_ = MakeTextLabel(this, QRect(16, 168, 369, 41));
    drawLabel2_->setFont(QFont(QStringLiteral("Tahoma"), 8, QFont::Bold));

    checkBox1_ = new TMultiLineCheckBox(this);
    checkBox1_->setGeometry(16, 216, 369, 33);
    checkBox1_->SetWordWrap(true);
    connect(checkBox1_, &QCheckBox::toggled, this, &TAssumeForm::CheckBox1Click);

    auto* panel = new TFramedPanel(this);
    panel->setGeometry(0, height() - 41, width(), 41);
    panel->SetCaption(QStringLiteral(" "));
    panel->Frame().SetLines(flTop);
    panel->Frame().SetColor(clBtnShadow);

    button1_ = new QPushButton(QStringLiteral("Да"), panel);
    button1_->setGeometry(232, 8, 75, 25);
    // toggled fires only on a change, so the state matching the unticked box is set by hand.
    button1_->setEnabled(false);
    connect(button1_, &QPushButton::clicked, this, [this] { done(mrYes); });

    button2_ = new QPushButton(QStringLiteral("Нет"), panel);
    button2_->setGeometry(312, 8, 75, 25);
    button2_->setDefault(true);
    connect(button2_, &QPushButton::clicked, this, [this] { done(mrCancel); });

    checkBox1_->setFocus();
}

void TAssumeForm::CheckBox1Click()
{
    button1_->setEnabled(checkBox1_->isChecked());
}

void TAssumeForm::SetTexts(const TMarkup& statement, const TMarkup& question, const TMarkup& consent)
{
    drawLabel1_->SetCaption(statement);
    drawLabel2_->SetCaption(question);
    checkBox1_->setText(MnemonicFreeText(consent));
    setAccessibleDescription(MarkupPlainText(statement));
    FitStatement();
}

// With 103 pixels inside the frame and lines taking 150, needed is 158 and grow is 55, so a form
// of 299 becomes 354 if the screen has room. Without a screen room is 0 and nothing moves. A
// later, shorter statement does not shrink the form again.
void TAssumeForm::FitStatement()
{
    const int room = screen() ? screen()->availableGeometry().height() - height() : 0;
    const int needed = drawLabel1_->CaptionHeight() + 2 * kStatementPadding;
    const int grow = std::min(needed - drawLabel1_->ClientRect().Height(), room);
    if (grow <= 0)
        return;
    // Everything below the statement moves down with its lower frame line.
    const int below = drawLabel1_->geometry().bottom();
    // Direct children only: the buttons sit in the panel and travel with it, so moving them too
    // would shift them twice.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != drawLabel1_ && child->y() > below)
            child->move(child->x(), child->y() + grow);
    drawLabel1_->resize(drawLabel1_->width(), drawLabel1_->height() + grow);
    setFixedSize(width(), height() + grow);
}

bool ConfirmAction(const TMarkup& mainText, const TMarkup& questionText, const TMarkup& consentText)
{
    TAssumeForm form;
    form.SetTexts(mainText, questionText, consentText);
    // Closing the window rejects the dialog with 0, which counts as a refusal just like mrCancel.
    return form.exec() == TAssumeForm::mrYes;
}

} // namespace norva
