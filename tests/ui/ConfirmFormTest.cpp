#include "ui/ConfirmForm.h"
#include "ui/DrawLabels.h"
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
    QTimer::singleShot(0, [&] {
        if (auto* form = qobject_cast<TAssumeForm*>(QApplication::activeModalWidget())) {
            acted = true;
            act(*form);
        }
    });
    const bool result = ConfirmAction(QStringLiteral("В папке <b>уже есть файлы</b>."), QStringLiteral("Продолжить?"),
                                      QStringLiteral("Я понимаю, что файлы будут заменены"));
    if (!acted)
        qWarning("the confirmation form never opened");
    return result;
}

void Tick(TAssumeForm& form)
{
    QTest::mouseClick(form.CheckBox1(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

} // namespace

class ConfirmFormTest : public QObject {
    Q_OBJECT

private slots:
    void yesFollowsTheConsentBox()
    {
        TAssumeForm form;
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
            QCOMPARE(form.DrawLabel1()->Caption(), QStringLiteral("В папке <b>уже есть файлы</b>."));
            QCOMPARE(form.DrawLabel2()->Caption(), QStringLiteral("Продолжить?"));
            QCOMPARE(form.CheckBox1()->text(), QStringLiteral("Я понимаю, что файлы будут заменены"));
            QVERIFY(form.CheckBox1()->WordWrap());
            QVERIFY(form.Button2()->isDefault());
            form.reject();
        });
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
        QTest::newRow("enter presses the default button") << true << "enter" << false << true;
        QTest::newRow("closed from the system menu") << true << "close" << false << true;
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
