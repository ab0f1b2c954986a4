/*
 * Installs the Russian translations once, then checks the captions that a real QMessageBox gives
 * its standard buttons. The _data method supplies a row for each button, and QtTest runs the check
 * of the same name once per row. A failed initTestCase stops QtTest before any row runs.
 */
#include "ui/Translations.h"

#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace norva;

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(InstallRussianTranslations());
    }

    void messageBoxButtonsAreRussian_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("OK") << int(QMessageBox::Ok) << QStringLiteral("OK");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("Да");
        QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("Нет");
    }

    void messageBoxButtonsAreRussian()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        QMessageBox box(QMessageBox::Question, QStringLiteral("Установка"), QStringLiteral("Продолжить?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
        // button() gives null for a button the box was not built with, so a new row also needs its
        // flag in the constructor above.
        QAbstractButton* shown = box.button(QMessageBox::StandardButton(button));
        QVERIFY(shown);
        // The mnemonic marker is no part of what the user reads.
        QCOMPARE(shown->text().remove(u'&'), text);
    }
};

QTEST_MAIN(TranslationsTest)
#include "TranslationsTest.moc"
