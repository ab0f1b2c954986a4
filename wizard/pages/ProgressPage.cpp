/*
 * Shows how a run is getting on: the phase above a framed progress bar and the current step below
 * it. The constructor sets the first texts and puts the bar at 0. Later phases go through
 * ShowPhase, while the bar and the step label are driven through the public fields.
 */
#include "wizard/pages/ProgressPage.h"

#include "ui/FramedPanel.h"
#include "ui/ProgressBar.h"

#include <QLabel>

namespace norva {

TProgressPage::TProgressPage(QWidget* parent)
    : TPageBase(QStringLiteral("Ход установки"),
                QStringLiteral("      ...подождите, программа установки копирует файлы на Ваш компьютер..."), parent)
{
    const int top = Top();
    ProgressLabel = AddLabel(this, QStringLiteral("Извлечение файлов:"), QRect(24, top + 40, kWidth - 48, 16));
    ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));

    auto* frame = new TFramedPanel(this);
    frame->setGeometry(24, top + 60, kWidth - 48, 26);
    frame->Frame().SetLines(flLeft | flTop | flRight | flBottom);
    frame->Frame().SetColor(clBtnShadow);
    OverallProgress = new TNorvaProgressBar(frame);
    OverallProgress->setObjectName(QStringLiteral("OverallProgress"));
    // Inset by one pixel on each side, so that the bar does not cover the frame's lines: 443 by 24
    // inside 445 by 26.
    OverallProgress->setGeometry(1, 1, frame->width() - 2, frame->height() - 2);
    OverallProgress->SetColorBegin(clHighlight);
    OverallProgress->SetColorEnd(clHighlight);
    OverallProgress->SetDecoration(true);
    OverallProgress->SetDetailFactor(50);
    OverallProgress->SetShowPersent(false);
    OverallProgress->SetPosition(0);
    // Sends the label's first text back through ShowPhase, so that the bar has its accessible name
    // from the start. The bar must exist by now.
    ShowPhase(ProgressLabel->text());

    NowLabel = AddLabel(this, QStringLiteral("Извлекаю:"), QRect(24, top + 92, kWidth - 48, 32));
    NowLabel->setObjectName(QStringLiteral("NowLabel"));
    NowLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    NowLabel->setStyleSheet(QStringLiteral("color: %1").arg(ToQColor(clGrayText).name()));
}

// Changes the label and the bar's accessible name together; setting ProgressLabel directly would
// leave a screen reader with the old phase.
void TProgressPage::ShowPhase(const QString& phase)
{
    ProgressLabel->setText(phase);
    // The phase above the bar names it for a screen reader (the bar lies in
    // a frame of its own, where the label cannot be its buddy).
    OverallProgress->setAccessibleName(phase);
}

} // namespace norva
