#pragma once

// A hand that answers the modal boxes a test makes the program open.

#include "ui/ConfirmForm.h"
#include "ui/DrawLabels.h"
#include "ui/MultiLineCheckBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <utility>
#include <vector>

namespace norva::test {

// A box the wizard showed, as the hand saw it.
struct SeenBox {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool confirmation = false;  // the confirmation form rather than a message box
    QString question;           // the confirmation form's question
    TMarkup statement;          // the confirmation form's statement, pieces and all
    Qt::TextFormat format = Qt::AutoText;  // how a message box reads its text
};

// Answers the wizard's modal boxes as they open: the planned answers in
// order, then "OK"/"Нет" for any further box. Every box it met is kept.
class BoxHand : public QObject {
public:
    enum Answer { Yes, No };

    BoxHand()
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }

    void Plan(std::initializer_list<Answer> answers) { planned_.insert(planned_.end(), answers); }
    std::vector<SeenBox> Take() { return std::exchange(seen_, {}); }
    const std::vector<SeenBox>& Seen() const { return seen_; }

private:
    Answer Next()
    {
        if (planned_.empty())
            return No;
        const Answer answer = planned_.front();
        planned_.pop_front();
        return answer;
    }

    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen_.push_back({box->text(), box->icon(), false, {}, {}, box->textFormat()});
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            QAbstractButton* no = box->button(QMessageBox::No);
            if (ok)
                ok->click();
            else
                (Next() == Yes ? yes : no)->click();
        } else if (auto* form = qobject_cast<TAssumeForm*>(modal)) {
            seen_.push_back({form->DrawLabel1()->Caption(), QMessageBox::NoIcon, true, form->DrawLabel2()->Caption(),
                             form->DrawLabel1()->CaptionMarkup()});
            if (Next() == Yes) {
                form->CheckBox1()->setChecked(true);
                form->Button1()->click();
            } else {
                form->Button2()->click();
            }
        }
    }

    QTimer timer_;
    std::deque<Answer> planned_;
    std::vector<SeenBox> seen_;
};

} // namespace norva::test
