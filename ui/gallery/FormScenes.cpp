#include "Scenes.h"

#include "ui/ConfirmForm.h"
#include "ui/DrawLabels.h"
#include "ui/ErrorBox.h"
#include "ui/FolderBrowser.h"
#include "ui/MultiLineCheckBox.h"
#include "ui/WaitForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace norva::gallery {

namespace {

void ShootWaitForm(TShots& shots)
{
    TNorvaWaitSmallForm* form = ShowWaitForm(QStringLiteral("Подождите, идет подготовка мастера установки"));
    shots.Save(*form, QStringLiteral("wait"));
    SetWaitText(QStringLiteral("Подождите, идет подготовка мастера установки <color=clNavy>«%1»</color>...")
                    .arg(ProgramName()));
    shots.Save(*form, QStringLiteral("wait-program"));
    HideWaitForm();
}

void ShootConfirmForm(TShots& shots)
{
    // The form is shown without its modal loop so that nobody has to answer it.
    TAssumeForm form;
    form.DrawLabel1()->SetCaption(QStringLiteral("На устройстве «C:» свободно 1,2 Мб, тогда как для установки «%1» "
                                                 "<u>необходимо 12,5 Мб</u>, как минимум.\r\rРекомендуем Вам освободить "
                                                 "требуемое место или указать другой путь для установки.")
                                      .arg(ProgramName()));
    form.DrawLabel2()->SetCaption(QStringLiteral("Продолжить установку на устройсто «C:» ?"));
    form.CheckBox1()->setText(QStringLiteral("Да, там достаточно места."));
    shots.Save(form, QStringLiteral("confirm"));
    form.CheckBox1()->setChecked(true);
    shots.Save(form, QStringLiteral("confirm-ticked"));
}

void ShootFolderDialog(TShots& shots)
{
    TFolderBrowser::Options options;
    options.title = QStringLiteral("Укажите каталог общего раздела:");
    options.statusText = QDir::tempPath();
    options.editBox = true;
    TFolderBrowser browser(options);
    browser.show();
    browser.SelectPath(QDir::tempPath());
    browser.SetOkEnabled(true);
    browser.EditBox()->setText(QDir::tempPath());
    // The folder tree fills in the background; give it a moment.
    QElapsedTimer loading;
    loading.start();
    while (loading.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    shots.Save(browser, QStringLiteral("folder"));
}

// A modal box is grabbed while it waits for its answer, then closed.
void ShootModal(TShots& shots, const QString& name, const std::function<void()>& open)
{
    QTimer grabber;
    grabber.setInterval(10);
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        grabber.stop();
        shots.Save(*dialog, name);
        dialog->done(0);
    });
    grabber.start();
    open();
}

// The standard error box and a question, with the program's Russian buttons.
void ShootMessageBoxes(TShots& shots)
{
    ShootModal(shots, QStringLiteral("error-box"),
               [] { ShowErrorBox(QStringLiteral("Не могу открыть файл /opt/norva/_setup.dat")); });
    ShootModal(shots, QStringLiteral("question-box"), [] {
        QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                        QStringLiteral("Продолжить установку?"), QMessageBox::Yes | QMessageBox::No);
        box.exec();
    });
}

} // namespace

void ShootForms(TShots& shots)
{
    ShootWaitForm(shots);
    ShootConfirmForm(shots);
    ShootFolderDialog(shots);
    ShootMessageBoxes(shots);
}

} // namespace norva::gallery
