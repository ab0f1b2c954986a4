/*
 * Saves pictures of whole forms and dialogs without anyone answering them. Forms that can be shown
 * without a modal loop are filled with sample texts and passed to TShots directly. Message boxes
 * block inside their own loop, so a timer started beforehand grabs and closes them from within it.
 */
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
    TNorvaWaitSmallForm* form = ShowWaitForm("Подождите, идет подготовка мастера установки");
    shots.Save(*form, QStringLiteral("wait"));
    SetWaitText(TMarkup::Format("Подождите, идет подготовка мастера установки <color=clNavy>«%s»</color>...",
                                {ProgramName().toStdString()}));
    shots.Save(*form, QStringLiteral("wait-program"));
    // Matches the ShowWaitForm above and ends the form, so the pointer must not be used after
    // this.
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
    // The same form is saved again with the box ticked, so the two pictures differ only by what
    // the tick changes.
    form.CheckBox1()->setChecked(true);
    shots.Save(form, QStringLiteral("confirm-ticked"));
}

// Folders named by paths of 300 and 900 characters, tags and all: the form
// grows until every line of the statement stands between its frame lines.
void ShootLongPathConfirmForms(TShots& shots)
{
    for (const int length : {300, 900}) {
        QString path = QStringLiteral("/srv/<b>x</b>");
        // Parts are added until the length is reached or passed, then the path is cut to end in a
        // slash at exactly that length. For 300, the 13 starting characters, ten parts of 10 and
        // seventeen of 11 make 300; for 900 the loop stops at 905, and the cut leaves 899 plus the
        // slash.
        for (int part = 0; path.size() < length; ++part)
            path += QStringLiteral("/каталог-%1").arg(part);
        path = path.left(length - 1) + QLatin1Char('/');
        TAssumeForm form;
        // The path is passed as an argument and not written into the format, so its <b> is kept
        // apart from the markup of the sentence.
        form.SetTexts(TMarkup::Format("Указанный для установки каталог (<color=clGrayText>«%s»</color>) не пустой - "
                                      "он уже содержит файлы.\rУстановка в этот каталог файлов программы «%s» может "
                                      "<color=clMaroon>привести к потере</color> имеющихся в нем "
                                      "<color=clMaroon>данных</color>.",
                                      {path.toStdString(), ProgramName().toStdString()}),
                      "Вы действительно хотите продолжить установку в указанный каталог?",
                      "Да, следует провести установку в указанный каталог.");
        shots.Save(form, QStringLiteral("confirm-path-%1").arg(length));
    }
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
    // Waits by the clock, handling events meanwhile so that the dialog can take in what has been
    // loaded; a plain sleep would leave it unchanged.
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
        // Until the box is up there is no active modal dialog and the cast gives null; the timer
        // then tries again 10 ms later.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before saving, because Save processes events and another tick would enter this
        // handler again for the same dialog.
        grabber.stop();
        shots.Save(*dialog, name);
        dialog->done(0);
    });
    // Has to run before open(), which does not return until the box is closed; the ticks arrive
    // through the box's own event loop.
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
    ShootLongPathConfirmForms(shots);
    ShootFolderDialog(shots);
    ShootMessageBoxes(shots);
}

} // namespace norva::gallery
