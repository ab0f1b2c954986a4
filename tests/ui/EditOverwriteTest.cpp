/*
 * Sends simulated keys to QLineEdit fields and checks what overwriting changes: which keys toggle
 * it, what typed text replaces and how wide the caret becomes. The switch and the state are set
 * through free functions, not per field, so they carry over from one test to the next unless they
 * are reset; init does that. A test builds a field with MakeEdit, usually presses Insert to start
 * overwriting, then types and compares the text or the caret width.
 */
#include "KeyTyping.h"
#include "ui/EditOverwrite.h"

#include <QLineEdit>
#include <QStyle>
#include <QtTest>

using namespace norva;

class EditOverwriteTest : public QObject {
    Q_OBJECT

private:
    // The window owns the field, so callers never delete it. The caret is placed last, so that it
    // stands at the wanted index whatever the constructor and the focus change did to it.
    QLineEdit* MakeEdit(const QString& text, int caret)
    {
        auto* edit = new QLineEdit(text, &window_);
        edit->setFocus();
        edit->setCursorPosition(caret);
        return edit;
    }

private slots:
    void initTestCase()
    {
        window_.resize(300, 100);
        window_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window_));
    }

    // Qt Test calls this before each test function and again before each data row, so a state
    // toggled by one row can't leak into the next.
    void init()
    {
        SetEditOverwriteMode(true);
        SetEditOverwriteState(false);
        // window_ lives as long as the test object, so fields of earlier rows would otherwise pile
        // up in it.
        qDeleteAll(window_.findChildren<QLineEdit*>());
    }

    void insertTogglesOnlyWithoutModifiers_data()
    {
        QTest::addColumn<bool>("modeOn");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("plain Insert") << true << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+Insert") << true << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Insert") << true << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Insert") << true << int(Qt::AltModifier) << false;
        // The keypad modifier only tells where the key sits, so this press counts as a plain
        // Insert.
        QTest::newRow("keypad Insert") << true << int(Qt::KeypadModifier) << true;
        QTest::newRow("switch off") << false << int(Qt::NoModifier) << false;
    }

    // Rows that toggle go false, true, false over the two presses; the others stay false
    // throughout. That is why the last check expects false in all rows.
    void insertTogglesOnlyWithoutModifiers()
    {
        QFETCH(bool, modeOn);
        QFETCH(int, modifiers);
        QFETCH(bool, toggles);
        SetEditOverwriteMode(modeOn);
        QLineEdit* edit = MakeEdit(QStringLiteral("abc"), 0);

        QTest::keyClick(edit, Qt::Key_Insert, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(EditOverwriteState(), toggles);
        QCOMPARE(EditOverwriting(), toggles);
        // A second toggle goes back.
        QTest::keyClick(edit, Qt::Key_Insert, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(EditOverwriteState(), false);
    }

    void stateNeedsTheSwitch()
    {
        SetEditOverwriteMode(false);
        // Asking for the state while the switch is off has no visible effect: both getters still
        // report false.
        SetEditOverwriteState(true);
        QCOMPARE(EditOverwriteState(), false);
        QCOMPARE(EditOverwriting(), false);
    }

    void typingInOverwriteMode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selectionLength");  // selection starts at the caret, backwards if negative
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replaces next character") << "Путь" << 1 << 0 << false << "я" << "Пять";
        // The caret must advance after each replacement: x takes the place of a, then y that of b,
        // leaving "cd".
        QTest::newRow("two characters in a row") << "abcd" << 0 << 0 << false << "xy" << "xycd";
        QTest::newRow("appends at the end") << "abc" << 3 << 0 << false << "d" << "abcd";
        // The selection covers "bc". Typing x removes just that, and d, the character after the
        // selection, must survive.
        QTest::newRow("selection replaced as usual") << "abcdef" << 1 << 2 << false << "x" << "axdef";
        QTest::newRow("read-only keeps text") << "abc" << 0 << 0 << true << "x" << "abc";
        // The emoji takes two UTF-16 units. Removing only one of them would leave half a pair
        // between b and z.
        QTest::newRow("surrogate pair is one character") << QString::fromUtf8("a\xF0\x9F\x98\x80z") << 1 << 0 << false << "b"
                                                          << "abz";
    }

    void typingInOverwriteMode()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, selectionLength);
        QFETCH(bool, readOnly);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QLineEdit* edit = MakeEdit(text, caret);
        edit->setReadOnly(readOnly);
        if (selectionLength)
            edit->setSelection(caret, selectionLength);
        // Insert comes after the selection is made, so the selection row also needs the key to
        // leave the selection alone. The read-only row shows that such a field toggles too.
        QTest::keyClick(edit, Qt::Key_Insert);
        QVERIFY(EditOverwriting());

        test::TypeText(edit, typed);
        QCOMPARE(edit->text(), expected);
    }

    void insertModeInsertsAndCtrlKeysDoNotOverwrite()
    {
        QLineEdit* edit = MakeEdit(QStringLiteral("abc"), 1);
        // init left the state off, so x goes in between a and b and nothing is lost.
        QTest::keyClicks(edit, QStringLiteral("x"));
        QCOMPARE(edit->text(), QStringLiteral("axbc"));

        QTest::keyClick(edit, Qt::Key_Insert);
        // Ctrl+A selects all rather than typing; the text must stay whole.
        edit->setCursorPosition(0);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("axbc"));
        // Backspace is no printable character and must not swallow one more.
        edit->setCursorPosition(2);
        // With the caret after x, Backspace deletes x alone. Treating it as typed text would also
        // take the b that follows and leave "ac".
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("abc"));
    }

    void caretWidth()
    {
        QLineEdit* edit = MakeEdit(QStringLiteral("Wi"), 0);
        QCOMPARE(EditCaretWidth(*edit), 1);

        // While overwriting, the caret is as wide as the character to its right, so the expected
        // width changes with the caret position.
        QTest::keyClick(edit, Qt::Key_Insert);
        const int wide = edit->fontMetrics().horizontalAdvance(QLatin1Char('W'));
        QCOMPARE(EditCaretWidth(*edit), wide);
        // The field itself asks for this width when it paints its caret.
        QCOMPARE(edit->style()->pixelMetric(QStyle::PM_TextCursorWidth), wide);

        edit->setCursorPosition(1);
        QCOMPARE(EditCaretWidth(*edit), edit->fontMetrics().horizontalAdvance(QLatin1Char('i')));
        edit->setCursorPosition(2);
        // Behind the last character there is nothing to cover, so the caret is one pixel wide
        // again; a selection has the same effect below.
        QCOMPARE(EditCaretWidth(*edit), 1);
        edit->setSelection(0, 1);
        QCOMPARE(EditCaretWidth(*edit), 1);

        // This second Insert ends overwriting, so even in front of W the caret is thin.
        QTest::keyClick(edit, Qt::Key_Insert);
        edit->setCursorPosition(0);
        QCOMPARE(EditCaretWidth(*edit), 1);
    }

private:
    QWidget window_;
};

QTEST_MAIN(EditOverwriteTest)
#include "EditOverwriteTest.moc"
