/*
 * Drives the shared wait form through its free functions and through TWaitFormScope. Shows and
 * hides are matched in pairs, and the form lives until the last open show is hidden. Suspensions
 * are matched with resumes separately and hide the form without ending it. This state is global to
 * the process, so each test has to leave it balanced or rely on cleanup.
 */
#include "ui/DrawLabels.h"
#include "ui/WaitForm.h"

#include <QApplication>
#include <QtTest>
#include <stdexcept>

using namespace norva;

class WaitFormTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test function, even one that a failed QCOMPARE left early. It
    // loops because one hide undoes only one show.
    void cleanup()
    {
        while (CurrentWaitForm())
            HideWaitForm();
    }

    void nestedShowsShareOneForm()
    {
        TNorvaWaitSmallForm* first = ShowWaitForm("Подождите...");
        QVERIFY(first);
        QVERIFY(first->isVisible());
        QCOMPARE(ShowWaitForm("Проверка <b>архива</b>"), first);
        QCOMPARE(first->Text(), TMarkup("Проверка <b>архива</b>"));
        QCOMPARE(first->InfoLabel()->CaptionMarkup(), first->Text());

        // Two shows are open, so this hide leaves one: the form stays, with the second text and
        // not the first.
        HideWaitForm();
        QCOMPARE(CurrentWaitForm(), first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->Text(), TMarkup("Проверка <b>архива</b>"));

        // QPointer turns null when its object is destroyed, which tells a deleted form from a
        // hidden one.
        QPointer<TNorvaWaitSmallForm> watched(first);
        HideWaitForm();
        QCOMPARE(CurrentWaitForm(), nullptr);
        QVERIFY(watched.isNull());
    }

    void routinesWithoutFormDoNothing()
    {
        HideWaitForm();
        SetWaitText("x");
        SuspendWaitForm();
        ResumeWaitForm();
        QCOMPARE(CurrentWaitForm(), nullptr);
        // An unmatched hide must not eat a later show.
        ShowWaitForm("a");
        QVERIFY(CurrentWaitForm());
        HideWaitForm();
        QCOMPARE(CurrentWaitForm(), nullptr);
    }

    void suspensionNests()
    {
        TNorvaWaitSmallForm* form = ShowWaitForm("a");
        SuspendWaitForm();
        SuspendWaitForm();
        QVERIFY(!form->isVisible());

        SetWaitText("Распаковка файла");
        QCOMPARE(form->Text(), TMarkup("Распаковка файла"));
        QVERIFY(!form->isVisible());

        ResumeWaitForm();
        QVERIFY(!form->isVisible());
        ResumeWaitForm();
        QVERIFY(form->isVisible());
        // Surplus resumes change nothing.
        ResumeWaitForm();
        // Had the surplus resume counted as -1, this suspension would only return to 0 and leave
        // the form visible.
        SuspendWaitForm();
        QVERIFY(!form->isVisible());
        ResumeWaitForm();
        QVERIFY(form->isVisible());

        // A nested show while suspended replaces the text but keeps the form hidden.
        SuspendWaitForm();
        ShowWaitForm("b");
        QVERIFY(!form->isVisible());
        HideWaitForm();
        ResumeWaitForm();
        QVERIFY(form->isVisible());
    }

    void suspensionEndsWithTheForm()
    {
        ShowWaitForm("a");
        SuspendWaitForm();
        HideWaitForm();
        // The next form starts unsuspended: SetWaitText shows it.
        TNorvaWaitSmallForm* form = ShowWaitForm("b");
        // With a suspension left over from the first form, this pair would go from 1 to 2 and back
        // to 1, and the form would stay hidden.
        SuspendWaitForm();
        ResumeWaitForm();
        QVERIFY(form->isVisible());
    }

    void aScopeRemovesItsFormOnEveryWayOut()
    {
        {
            const TWaitFormScope outer("Снаружи");
            QVERIFY(CurrentWaitForm() && CurrentWaitForm()->isVisible());
            try {
                const TWaitFormScope inner("Внутри");
                QCOMPARE(CurrentWaitForm()->Text(), TMarkup("Внутри"));
                // Unwinding destroys inner before the handler is entered, so only the show of
                // outer is still open there.
                throw std::runtime_error("работа не удалась");
            } catch (const std::runtime_error&) {
            }
            // The inner scope leaves the form to the outer one, hidden as a
            // nested removal leaves it.
            QVERIFY(CurrentWaitForm());
        }
        QVERIFY(!CurrentWaitForm());
    }

    void placedCentredOnTheActiveWindowsScreen()
    {
        QWidget active;
        active.resize(300, 200);
        active.show();
        QApplication::setActiveWindow(&active);
        TNorvaWaitSmallForm* form = ShowWaitForm("a");
        const QRect screen = active.screen()->geometry();
        QCOMPARE(form->size(), QSize(250, 91));
        // On a 1920x1080 screen at the origin this is (835, 494): 1670 / 2, and 989 / 2 rounded
        // down.
        QCOMPARE(form->pos(), QPoint(screen.left() + (screen.width() - 250) / 2, screen.top() + (screen.height() - 91) / 2));
    }
};

QTEST_MAIN(WaitFormTest)
#include "WaitFormTest.moc"
