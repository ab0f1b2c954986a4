#include "platform/Errors.h"
#include "ui/SetupApplication.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace norva;

namespace {

const char* const kMessage = "Не могу открыть файл /opt/norva/_setup.dat";

[[noreturn]] void Fail()
{
    throw EFOpenError(kMessage);
}

TSetupApplication& App()
{
    return *static_cast<TSetupApplication*>(QCoreApplication::instance());
}

// Runs the event loop until it is ended, or for five seconds at most (-1).
int RunLoopUntilExit(QEventLoop& loop)
{
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(-1); });
    return loop.exec();
}

} // namespace

class SetupApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        App().SetErrorShower({});
    }

    // Each way an event handler is reached: a timer, a mouse click on a
    // button, a queued call. Twice, so that the second shows the loop and
    // the handling are both still in place after the first.
    void exceptionsAreShownAndTheLoopGoesOn_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("timer") << QStringLiteral("timer");
        QTest::newRow("click") << QStringLiteral("click");
        QTest::newRow("queued call") << QStringLiteral("queued");
    }

    void exceptionsAreShownAndTheLoopGoesOn()
    {
        QFETCH(QString, source);
        QPushButton button(QStringLiteral("Далее >>"));
        connect(&button, &QPushButton::clicked, &button, [] { Fail(); });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        if (source == QStringLiteral("click")) {
            // The click whose handler failed counts as not handled.
            for (int i = 0; i < 2; ++i)
                QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MouseRelease\" not accepted by receiving widget");
        }

        QEventLoop loop;
        auto raise = [&] {
            if (source == QStringLiteral("timer"))
                QTimer::singleShot(0, &loop, [] { Fail(); });
            else if (source == QStringLiteral("click"))
                QTimer::singleShot(0, &loop, [&button] { QTest::mouseClick(&button, Qt::LeftButton); });
            else
                QMetaObject::invokeMethod(&loop, [] { Fail(); }, Qt::QueuedConnection);
        };
        // Each failure leads to the next step through the loop: a second
        // failure, then a last event that ends the loop normally.
        QStringList shown;
        App().SetErrorShower([&](const QString& message) {
            shown << message;
            if (shown.size() == 1)
                raise();
            else
                QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
        });
        raise();
        QCOMPARE(RunLoopUntilExit(loop), 7);
        QCOMPARE(shown, QStringList({QString::fromUtf8(kMessage), QString::fromUtf8(kMessage)}));
    }

    void standardErrorBox()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Установка: Норва"));
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title, text;
        QList<QAbstractButton*> buttons;
        QEventLoop loop;
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, &loop, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            closer.stop();
            icon = box->icon();
            title = box->windowTitle();
            text = box->text();
            buttons = box->buttons();
            box->button(QMessageBox::Ok)->click();
            QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
        });
        closer.start();
        QTimer::singleShot(0, &loop, [] { Fail(); });
        QCOMPARE(RunLoopUntilExit(loop), 7);
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(title, QStringLiteral("Установка: Норва"));
        QCOMPARE(text, QString::fromUtf8(kMessage));
        QCOMPARE(buttons.size(), 1);
    }
};

int main(int argc, char** argv)
{
    TSetupApplication app(argc, argv);
    SetupApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SetupApplicationTest.moc"
