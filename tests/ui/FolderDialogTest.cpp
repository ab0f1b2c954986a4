/*
 * Opens the folder dialog for real and checks when OK is enabled, which path comes back and when
 * the handlers are called. Execute blocks until its window closes, so a test can't simply act
 * after calling it: ExecuteWith queues a callback that runs inside the modal loop, works on the
 * open window and closes it. Settings and handlers must therefore be in place on the dialog before
 * ExecuteWith. The tests share one temporary folder tree, which init fills.
 */
#include "KeyTyping.h"
#include "ui/FolderBrowser.h"
#include "ui/FolderDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>

using namespace norva;

namespace {

// Runs Execute and hands the open window to `act`, which must close it.
bool ExecuteWith(TFolderDialog& dialog, const std::function<void(TFolderBrowser&)>& act)
{
    bool acted = false;
    // The timer is queued before Execute and fires once an event loop runs, so the callback works
    // while Execute is still waiting. The locals captured by reference are alive then.
    QTimer::singleShot(0, [&] {
        // The cast gives null when no modal window is active or when it is of another type, and
        // then the callback is not run.
        auto* browser = qobject_cast<TFolderBrowser*>(QApplication::activeModalWidget());
        if (!browser)
            return;
        acted = true;
        act(*browser);
    });
    const bool result = dialog.Execute();
    // If the callback never ran, its checks never ran either. This is only a warning, so a test
    // that depends on them keeps a flag of its own, as okFollowsTypedFolder does with seen.
    if (!acted)
        qWarning("the folder window never opened");
    return result;
}

// Clears the box before typing, so the start folder no longer serves as a base for relative names.
// Callers pass absolute paths.
void Type(TFolderBrowser& browser, const QString& text)
{
    browser.EditBox()->clear();
    test::TypeText(browser.EditBox(), text);
}

} // namespace

class FolderDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row on the same temporary folder. Repeating it does no
    // harm: mkpath succeeds when the folders exist, and opening the file for writing just empties
    // it.
    void init()
    {
        QVERIFY(temp_.isValid());
        QDir(temp_.path()).mkpath(QStringLiteral("Программы/Norva"));
        QFile file(temp_.filePath(QStringLiteral("file.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void okFollowsTypedFolder_data()
    {
        QTest::addColumn<QString>("typed");  // relative names count from the start folder
        QTest::addColumn<int>("veto");       // 0 none, 1 handler disables, 2 handler enables
        QTest::addColumn<bool>("okEnabled");
        QTest::newRow("existing folder") << "Программы" << 0 << true;
        QTest::newRow("nested folder") << "Программы/Norva" << 0 << true;
        // The path exists but is no folder, so existence alone must not enable OK.
        QTest::newRow("file") << "file.txt" << 0 << false;
        QTest::newRow("missing folder") << "Нет" << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
        QTest::newRow("handler vetoes existing") << "Программы" << 1 << false;
        QTest::newRow("handler allows missing") << "Нет" << 2 << true;
    }

    void okFollowsTypedFolder()
    {
        QFETCH(QString, typed);
        QFETCH(int, veto);
        QFETCH(bool, okEnabled);
        TFolderDialog dialog;
        dialog.SetEditBox(true);
        dialog.SetPath(temp_.path());
        // With veto 0 the handler leaves enableOk as the dialog passed it in; 1 turns it into
        // false and 2 into true, whatever the folder check said.
        dialog.OnSelChanged = [veto](TFolderDialog*, const QString&, bool& enableOk) {
            if (veto)
                enableOk = veto == 2;
        };
        // A failing check inside the lambda returns from the lambda only. seen stays false when
        // the box is missing or holds another path, or when the window never opened, and the test
        // then fails at the end.
        bool seen = false;
        ExecuteWith(dialog, [&](TFolderBrowser& browser) {
            QVERIFY(browser.EditBox());
            // Keep the start folder as the base: the edit box holds it now.
            QCOMPARE(browser.EditBox()->text(), QDir::cleanPath(temp_.path()));
            browser.EditBox()->selectAll();
            test::TypeText(browser.EditBox(), typed);
            // TypeText sends no key for an empty string, so Backspace has to delete the selected
            // start path.
            if (typed.isEmpty())
                QTest::keyClick(browser.EditBox(), Qt::Key_Backspace);
            seen = true;
            QCOMPARE(browser.OkEnabled(), okEnabled);
            QCOMPARE(dialog.OkEnabled(), okEnabled);
            browser.reject();
        });
        QVERIFY(seen);
    }

    void acceptReturnsFolderCancelKeepsPath()
    {
        const QString start = temp_.path();
        const QString chosen = QDir::cleanPath(temp_.filePath(QStringLiteral("Программы/Norva")));
        TFolderDialog dialog;
        dialog.SetEditBox(true);
        dialog.SetPath(start);

        // A folder is typed before the cancel, so the unchanged path proves that typing alone
        // doesn't store anything in the dialog.
        QVERIFY(!ExecuteWith(dialog, [&](TFolderBrowser& browser) {
            Type(browser, chosen);
            browser.reject();
        }));
        QCOMPARE(dialog.Path(), start);

        QVERIFY(ExecuteWith(dialog, [&](TFolderBrowser& browser) {
            Type(browser, chosen);
            // A disabled button ignores clicks, so this way out also needs OK to be enabled for
            // the typed folder, unlike a direct call of accept.
            QTest::mouseClick(browser.OkButton(), Qt::LeftButton);
        }));
        QCOMPARE(dialog.Path(), chosen);

        // Escape cancels as well.
        dialog.SetPath(start);
        // The path was set back to start first; otherwise the folder accepted above would still be
        // there and the comparison below would mean nothing.
        QVERIFY(!ExecuteWith(dialog, [&](TFolderBrowser& browser) { QTest::keyClick(&browser, Qt::Key_Escape); }));
        QCOMPARE(dialog.Path(), start);
    }

    // Stripping a trailing separator from "/" as from other paths would leave an empty string, so
    // the root needs its own check.
    void rootKeepsItsSeparator()
    {
        TFolderDialog dialog;
        dialog.SetEditBox(true);
        QVERIFY(ExecuteWith(dialog, [&](TFolderBrowser& browser) {
            Type(browser, QStringLiteral("/"));
            browser.accept();
        }));
        QCOMPARE(dialog.Path(), QStringLiteral("/"));
    }

    void startPathSelectedInTree_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("selected");
        QTest::newRow("existing") << "Программы/Norva" << "Программы/Norva";
        // Neither Bin nor x exists, so the selection climbs to the nearest folder that does, which
        // is Norva.
        QTest::newRow("missing below existing") << "Программы/Norva/Bin/x" << "Программы/Norva";
    }

    void startPathSelectedInTree()
    {
        QFETCH(QString, start);
        QFETCH(QString, selected);
        TFolderDialog dialog;
        dialog.SetPath(temp_.filePath(start));
        QStringList reported;
        // The enableOk argument is not touched here, so the OK state checked in the window is the
        // dialog's own decision.
        dialog.OnSelChanged = [&](TFolderDialog*, const QString& path, bool&) { reported << path; };
        ExecuteWith(dialog, [&](TFolderBrowser& browser) {
            auto* model = qobject_cast<QFileSystemModel*>(browser.Tree()->model());
            QCOMPARE(QDir::cleanPath(model->filePath(browser.Tree()->currentIndex())),
                     QDir::cleanPath(temp_.filePath(selected)));
            QVERIFY(browser.OkEnabled());
            browser.reject();
        });
        // value(0) gives an empty string when nothing was reported, so the comparison fails
        // instead of reading past the end of the list. The first report must already name the
        // folder selected at the start.
        QCOMPARE(reported.value(0), QDir::cleanPath(temp_.filePath(selected)));
    }

    void statusLineOnlyInClassicStyle_data()
    {
        QTest::addColumn<bool>("newStyle");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("shown");
        QTest::newRow("classic with text") << false << "Выберите папку" << true;
        QTest::newRow("classic without text") << false << "" << false;
        QTest::newRow("new style ignores text") << true << "Выберите папку" << false;
    }

    void statusLineOnlyInClassicStyle()
    {
        QFETCH(bool, newStyle);
        QFETCH(QString, status);
        QFETCH(bool, shown);
        TFolderDialog dialog;
        dialog.SetNewDialogStyle(newStyle);
        dialog.SetStatusText(status);
        ExecuteWith(dialog, [&](TFolderBrowser& browser) {
            // Without a status to show, the pointer is null; it is not an empty label. The same
            // goes for the edit box below, which SetEditBox would have to ask for.
            QCOMPARE(browser.StatusLine() != nullptr, shown);
            if (shown)
                QCOMPARE(browser.StatusLine()->text(), status);
            QCOMPARE(browser.EditBox(), nullptr);
            browser.reject();
        });
    }

    void dialogReachableOnlyDuringSelectionHandling()
    {
        TFolderDialog dialog;
        dialog.SetPath(temp_.path());
        bool hadDialog = false;
        // Dialog() gives the window only while this handler runs: it is null again in the
        // ExecuteWith callback and after Execute. SetOkEnabled(false) acts at once, then the
        // untouched enableOk is applied when the handler returns, so OK goes from disabled to
        // enabled.
        dialog.OnSelChanged = [&](TFolderDialog* sender, const QString&, bool&) {
            hadDialog = sender->Dialog() != nullptr;
            // Setting the state from the handler reaches the window at once.
            sender->SetOkEnabled(false);
            if (sender->Dialog())
                QVERIFY(!sender->Dialog()->OkEnabled());
        };
        ExecuteWith(dialog, [&](TFolderBrowser& browser) {
            QCOMPARE(dialog.Dialog(), nullptr);
            // The handler's EnableOk (true for an existing folder) has the last word.
            QVERIFY(browser.OkEnabled());
            browser.reject();
        });
        QVERIFY(hadDialog);
        QCOMPARE(dialog.Dialog(), nullptr);
    }

    void positionHookMovesOnlyOnChange_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::newRow("unchanged") << 0 << 0;
        QTest::newRow("moved") << 17 << -5;
    }

    void positionHookMovesOnlyOnChange()
    {
        QFETCH(int, dx);
        QFETCH(int, dy);
        TFolderDialog dialog;
        QPoint offered;
        int calls = 0;
        // left and top are passed by reference and are the outer corner of the window, frame
        // included. If (100, 80) is offered, the second row must put the window at (117, 75).
        dialog.OnSetPosition = [&](TFolderDialog*, int& left, int& top, int width, int height) {
            ++calls;
            // The size must be known when the hook is called, so that a handler can use it to work
            // out a position.
            QVERIFY(width > 0 && height > 0);
            offered = QPoint(left, top);
            left += dx;
            top += dy;
        };
        ExecuteWith(dialog, [&](TFolderBrowser& browser) {
            QCOMPARE(browser.frameGeometry().topLeft(), offered + QPoint(dx, dy));
            browser.reject();
        });
        QCOMPARE(calls, 1);
    }

private:
    // Deletes the folder and everything in it when the test object goes.
    QTemporaryDir temp_;
};

QTEST_MAIN(FolderDialogTest)
#include "FolderDialogTest.moc"
