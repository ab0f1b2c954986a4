/*
 * Checks the consent form TAssumeForm, both built directly and opened through ConfirmAction as a
 * modal dialog. ConfirmAction does not return until the form closes, so ConfirmWith queues a
 * callback first, and that callback works on the open form from inside its event loop. The tests
 * cover the link between the check box and the Yes button, the texts, the growth of the form for a
 * long statement, and the answer given by each way of closing.
 */
#include "ui/ConfirmForm.h"
#include "ui/DrawLabels.h"
#include "ui/Fonts.h"
#include "ui/MultiLineCheckBox.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace norva;

namespace {

// Runs ConfirmAction and hands the open form to `act`, which must close it.
bool ConfirmWith(const std::function<void(TAssumeForm&)>& act)
{
    bool acted = false;
    // Must be queued before ConfirmAction is called, since that call blocks. The zero timer then
    // fires in the dialog's own event loop, when the form is already the active modal widget.
    QTimer::singleShot(0, [&] {
        if (auto* form = qobject_cast<TAssumeForm*>(QApplication::activeModalWidget())) {
            acted = true;
            act(*form);
        }
    });
    const bool result =
        ConfirmAction("В папке <b>уже есть файлы</b>.", "Продолжить?", "Я понимаю, что файлы будут заменены");
    // Explains a failing test: if no TAssumeForm was found, `act` did not run and the result says
    // nothing about it.
    if (!acted)
        qWarning("the confirmation form never opened");
    return result;
}

// Uses a mouse click instead of setChecked(), so the control's own mouse handling is tested too. A
// second call clears the tick again.
void Tick(TAssumeForm& form)
{
    QTest::mouseClick(form.CheckBox1(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

} // namespace

class ConfirmFormTest : public QObject {
    Q_OBJECT

private slots:
    // The fonts the program draws with, so that lines break where they do for a user.
    void initTestCase() { InitFonts(); }

    void yesFollowsTheConsentBox()
    {
        TAssumeForm form;
        // Button1 is Yes. It starts disabled and has to follow the box in both directions, so the
        // box is ticked and then cleared.
        QVERIFY(!form.Button1()->isEnabled());
        Tick(form);
        QVERIFY(form.CheckBox1()->isChecked());
        QVERIFY(form.Button1()->isEnabled());
        Tick(form);
        QVERIFY(!form.Button1()->isEnabled());
    }

    void textsReachTheirControls()
    {
        ConfirmWith([](TAssumeForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Внимание!"));
            // Caption() returns the text with its markup tags still in it.
            QCOMPARE(form.DrawLabel1()->Caption(), QStringLiteral("В папке <b>уже есть файлы</b>."));
            QCOMPARE(form.DrawLabel2()->Caption(), QStringLiteral("Продолжить?"));
            QCOMPARE(form.CheckBox1()->text(), QStringLiteral("Я понимаю, что файлы будут заменены"));
            QVERIFY(form.CheckBox1()->WordWrap());
            // Button2 is No. Being the default button, it makes a stray Enter refuse instead of
            // confirm.
            QVERIFY(form.Button2()->isDefault());
            form.reject();
        });
    }

    // A long statement (a path of 300 characters) makes the form taller, so
    // that its first and last lines stand between the frame lines instead of
    // under them; what lies below moves down with it. A short one changes nothing.
    void theStatementFitsBetweenItsFrameLines_data()
    {
        QTest::addColumn<int>("pathLength");
        QTest::addColumn<QString>("grows");  // "no", "yes", or "as needed" (by the fonts)
        QTest::newRow("short path") << 10 << "no";
        // Whether this length needs more room depends on the line breaks, so for "as needed" the
        // direction of the change is not checked, only that everything fits and moves together.
        QTest::newRow("300 characters") << 300 << "as needed";
        QTest::newRow("900 characters") << 900 << "yes";
    }

    void theStatementFitsBetweenItsFrameLines()
    {
        QFETCH(int, pathLength);
        QFETCH(QString, grows);
        std::string path = "/srv";
        while (int(path.size()) < pathLength)
            path += "/бухгалтерия-" + std::to_string(path.size());
        // Cutting as a QString keeps a Cyrillic letter from being split between its two UTF-8
        // bytes. For a length of 10 the path becomes "/srv/бухга".
        path = QString::fromStdString(path).left(pathLength).toStdString();
        TAssumeForm form;
        // Both measures are taken before SetTexts, as the baseline for the growth.
        const int height = form.height();
        const int questionTop = form.DrawLabel2()->y();
        form.SetTexts(TMarkup::Format("Указанный для установки каталог (<color=clGrayText>«%s»</color>) не пустой - он "
                                      "уже содержит файлы.\rУстановка в этот каталог файлов программы «%s» может "
                                      "<color=clMaroon>привести к потере</color> имеющихся в нем "
                                      "<color=clMaroon>данных</color>.",
                                      {path, "Зет Бухгалтерия"}),
                      "Продолжить?", TMarkup::Format("Да, «%s»", {"R&D"}));
        QVERIFY(form.DrawLabel1()->CaptionHeight() <= form.DrawLabel1()->ClientRect().Height());
        if (grows != u"as needed")
            QCOMPARE(form.height() > height, grows == u"yes");
        // The question moves down by exactly what the form gained: 40 pixels taller means 40
        // pixels lower, and no growth means no move.
        QCOMPARE(form.DrawLabel2()->y() - questionTop, form.height() - height);
        QVERIFY(form.DrawLabel2()->y() > form.DrawLabel1()->geometry().bottom());
        // The accessible text has no markup: the color tag between "(" and "«" is gone, which
        // makes these 34 characters run on without a break.
        QCOMPARE(form.accessibleDescription().left(34), QStringLiteral("Указанный для установки каталог («"));
        QVERIFY(form.accessibleDescription().contains(QString::fromStdString(path)));
        // A name from outside is no mnemonic.
        QCOMPARE(form.CheckBox1()->text(), QStringLiteral("Да, «R&&D»"));
    }

    void answers_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("closes");
        QTest::newRow("ticked and yes") << true << "yes" << true << true;
        QTest::newRow("ticked and no") << true << "no" << false << true;
        QTest::newRow("escape") << true << "escape" << false << true;
        // Enter counts as No even with the box ticked, because No is the default button.
        QTest::newRow("enter presses the default button") << true << "enter" << false << true;
        QTest::newRow("closed from the system menu") << true << "close" << false << true;
        // A click on the disabled button does nothing, so the form is still open afterwards and
        // the helper has to close it.
        QTest::newRow("yes is dead without the tick") << false << "yes" << false << false;
    }

    void answers()
    {
        QFETCH(bool, tick);
        QFETCH(QString, how);
        QFETCH(bool, confirmed);
        QFETCH(bool, closes);
        bool closed = false;
        const bool result = ConfirmWith([&](TAssumeForm& form) {
            if (tick)
                Tick(form);
            // Every branch acts as a user would, by mouse, key or window close, so the answer
            // passes through the form's own handlers. "close" falls to the last branch.
            if (how == u"yes")
                QTest::mouseClick(form.Button1(), Qt::LeftButton);
            else if (how == u"no")
                QTest::mouseClick(form.Button2(), Qt::LeftButton);
            else if (how == u"escape")
                QTest::keyClick(&form, Qt::Key_Escape);
            else if (how == u"enter")
                QTest::keyClick(form.CheckBox1(), Qt::Key_Return);
            else
                form.close();
            // Read before the fallback below, so that a form closed only by the fallback still
            // counts as not closed.
            closed = !form.isVisible();
            // A form still open here would hang the test: close it as a refusal.
            if (form.isVisible())
                QTimer::singleShot(0, &form, &QDialog::reject);
        });
        QCOMPARE(result, confirmed);
        QCOMPARE(closed, closes);
    }
};

QTEST_MAIN(ConfirmFormTest)
#include "ConfirmFormTest.moc"
