/*
 * Checks what a screen reader learns of the kit's controls by asking Qt's accessibility interfaces
 * directly, with no reader running. A table pairs a factory for one control with the role, name
 * and description expected of it; a data slot turns the table into rows by index and a single test
 * slot runs them. The other slots cover what a fixed table cannot: states, values and texts that
 * change while an interface is already held, and the tree of a combo box, its list and its items.
 * InstallKitAccessibility runs ahead of them, in initTestCase.
 */
#include "ui/Accessibility.h"
#include "ui/ComboBox.h"
#include "ui/ConfirmForm.h"
#include "ui/DrawLabels.h"
#include "ui/FolderBrowser.h"
#include "ui/FramedPanel.h"
#include "ui/HintWindow.h"
#include "ui/MultiLineCheckBox.h"
#include "ui/ProgressBar.h"
#include "ui/TipPanel.h"
#include "ui/WaitForm.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace norva;

namespace {

// A path from outside with tags in it, as a user may type one.
const std::string kTaggedPath = "/srv/<b>x</b>";

// A kit control made on a window of the test, and what a screen reader must
// learn of it.
struct Case {
    const char* what;
    // Builds the control when its row runs. Controls that live on a window take the given one as
    // parent; top-level ones ignore it and come back without a parent, which decides who deletes
    // them.
    std::function<QWidget*(QWidget* window)> make;
    QAccessible::Role role;
    QString name;
    // Compared exactly, so an empty one demands that the control offers no description.
    QString description;
};

const std::vector<Case>& Cases()
{
    // Built on the first call and then kept, so the indexes and references the tests take stay
    // good. It holds texts and lambdas; no widget exists until make is called.
    static const std::vector<Case> cases = {
        {"draw label: its text without tags, a path as it is",
         [](QWidget* window) {
             auto* label = new TDrawLabel(window);
             // Tags in the format are markup and vanish from the name, while the b tags inside the
             // argument are text and must survive. Each \r of the markup reads as \n, so \r\r
             // leaves an empty line before the question.
             label->SetCaption(TMarkup::Format("Каталог (<color=clGrayText>«%s»</color>) <b>не пустой</b>.\r\rДа?",
                                               {kTaggedPath}));
             return label;
         },
         QAccessible::StaticText, QStringLiteral("Каталог («/srv/<b>x</b>») не пустой.\n\nДа?"), QString()},
        {"title label: a heading",
         [](QWidget* window) {
             auto* title = new TTitleLabel(window);
             title->SetCaption(QStringLiteral("Пути установки"));
             return title;
         },
         QAccessible::Heading, QStringLiteral("Пути установки"), QString()},
        {"framed panel: a panel named by its caption",
         [](QWidget* window) {
             auto* panel = new TFramedPanel(window);
             // A caption of one blank counts as none: the expected name is empty, not a space.
             panel->SetCaption(QStringLiteral(" "));
             return panel;
         },
         QAccessible::Pane, QString(), QString()},
        {"tip panel with markup: the text it draws",
         [](QWidget* window) {
             auto* tip = new TNorvaTipPanel(window);
             // Makes the tip read its tags as markup; the next case leaves this unset and expects
             // the tags in the name.
             tip->SetWebStyle(true);
             tip->SetCaption(QStringLiteral("Потребуется <color=clWindowText>1,5 KB</color> пространства..."));
             return tip;
         },
         QAccessible::StaticText, QStringLiteral("Потребуется 1,5 KB пространства..."), QString()},
        {"tip panel without markup draws its tags, and says them",
         [](QWidget* window) {
             auto* tip = new TNorvaTipPanel(window);
             tip->SetCaption(QStringLiteral("a <b>b</b>"));
             return tip;
         },
         QAccessible::StaticText, QStringLiteral("a <b>b</b>"), QString()},
        {"multi-line check box: its whole text",
         [](QWidget* window) {
             auto* box = new TMultiLineCheckBox(QStringLiteral("Создать ярлычок для запуска «Зет» на рабочем столе, "
                                                               "который ведет к программе"),
                                                window);
             box->SetWordWrap(true);
             // Too narrow for the text on one line, so it has to wrap; the name must still be the
             // text without line breaks.
             box->resize(120, 60);
             return box;
         },
         QAccessible::CheckBox,
         QStringLiteral("Создать ярлычок для запуска «Зет» на рабочем столе, который ведет к программе"), QString()},
        {"hint window: the text without the key cap's markers",
         [](QWidget*) {
             auto* hint = new TMlHintWindow();
             hint->ActivateHint(QStringLiteral("Нажмите [Enter], чтобы продолжить"), 400);
             return hint;
         },
         QAccessible::ToolTip, QStringLiteral("Нажмите Enter, чтобы продолжить"), QString()},
        {"wait form: a notification of its notice",
         [](QWidget*) {
             auto* form = new TNorvaWaitSmallForm();
             // The file name seems to hold a tag, yet as an argument it stays whole, while the b
             // pair around %s disappears.
             form->SetText(TMarkup::Format("Извлекаю <b>%s</b>", {"a<b>.txt"}));
             return form;
         },
         QAccessible::Notification, QStringLiteral("Извлекаю a<b>.txt"), QString()},
        {"confirmation form: an alert described by its statement",
         [](QWidget*) {
             auto* form = new TAssumeForm();
             // The first text alone is expected as the description, without the question or the
             // button's caption. No title is set here, so the expected name has to come from the
             // form itself.
             form->SetTexts(TMarkup::Format("Каталог (<color=clGrayText>«%s»</color>) не пустой.", {kTaggedPath}),
                            "Продолжить?", "Да");
             return form;
         },
         QAccessible::AlertMessage, QStringLiteral("Внимание!"), QStringLiteral("Каталог («/srv/<b>x</b>») не пустой.")},
        {"folder dialog: a dialog that tells which folder it asks for",
         [](QWidget*) {
             TFolderBrowser::Options options;
             // This title is expected as the description; the dialog's name is a text of its own.
             options.title = QStringLiteral("Общий раздел «Зет» следует установить в каталог:");
             options.editBox = true;
             return new TFolderBrowser(options);
         },
         QAccessible::Dialog, QStringLiteral("Обзор папок"),
         QStringLiteral("Общий раздел «Зет» следует установить в каталог:")},
    };
    return cases;
}

QAccessibleInterface* Interface(QObject* object)
{
    // Qt makes the interface on the first request and keeps it for the object, so callers must not
    // delete it, nor use it once the object is gone. The answer can be null.
    return QAccessible::queryAccessibleInterface(object);
}

} // namespace

// Test columns carry their values through QMetaType, which has to know the type. The macro
// specialises a Qt template, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::size_t)

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Done before the first query, since Qt keeps whichever interface it first made for an
        // object.
        InstallKitAccessibility();
    }

    void everyControlHasARoleAndTheTextItDraws_data()
    {
        QTest::addColumn<std::size_t>("index");
        // A row carries the index alone, so Case itself need not be a type known to QMetaType. The
        // case's own words label the row in the test output.
        for (std::size_t k = 0; k < Cases().size(); ++k)
            QTest::newRow(Cases()[k].what) << k;
    }

    void everyControlHasARoleAndTheTextItDraws()
    {
        QFETCH(std::size_t, index);
        const Case& c = Cases()[index];
        QWidget window;
        std::unique_ptr<QWidget> own;
        QWidget* widget = c.make(&window);
        // A control on the window is deleted with it; a parentless one belongs to this test. The
        // pointer frees it after a failed check too, because QtTest's macros return from the
        // function.
        if (widget->parentWidget() != &window)
            own.reset(widget);
        QAccessibleInterface* iface = Interface(widget);
        // Ends the test here if there is no interface, before the checks below would go through a
        // null pointer.
        QVERIFY(iface && iface->isValid());
        QCOMPARE(iface->role(), c.role);
        QCOMPARE(iface->text(QAccessible::Name), c.name);
        QCOMPARE(iface->text(QAccessible::Description), c.description);
    }

    void theCheckBoxTellsItsState()
    {
        TMultiLineCheckBox box(QStringLiteral("Да, там достаточно места."));
        QVERIFY(!Interface(&box)->state().checked);
        box.setChecked(true);
        // state() answers a copy taken at the call, so it is asked again after the change.
        QVERIFY(Interface(&box)->state().checked);
    }

    // (How the value's moves are told is seen through AT-SPI in the screen
    // reader's walk: offscreen, Qt raises no accessibility events.)
    void theProgressBarHasItsValue()
    {
        TNorvaProgressBar bar;
        bar.SetPosition(0);
        QAccessibleInterface* iface = Interface(&bar);
        QCOMPARE(iface->role(), QAccessible::ProgressBar);
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 100);
        // Both interfaces were taken before this move, so they must read the bar at each call and
        // not keep an earlier number.
        bar.SetPosition(37);
        QCOMPARE(value->currentValue().toInt(), 37);
        bar.SetPosition(150);  // out of range reads 0
        // 150 is not held at the maximum of 100, and the bar must still take the next valid
        // position.
        QCOMPARE(value->currentValue().toInt(), 0);
        bar.SetPosition(64);
        QCOMPARE(value->currentValue().toInt(), 64);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("64%"));
    }

    void aChangedTextIsTheNewName()
    {
        TDrawLabel label;
        // Taken while the label has no caption yet: the later names prove that the text is looked
        // up on each request.
        QAccessibleInterface* iface = Interface(&label);
        label.SetCaption(QStringLiteral("Извлекаю"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Извлекаю"));
        // Joining keeps each part's kind: the b tag of the markup vanishes though it is never
        // closed, and the i tag of the literal stays in the name.
        label.SetCaption(TMarkup("Извлекаю <b>") + TMarkup::Literal("a<i>.txt"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Извлекаю a<i>.txt"));
        TNorvaWaitSmallForm form;
        form.SetText("Проверяю ");
        // The blank at the end of the text is dropped, for the form and for its label alike.
        QCOMPARE(Interface(&form)->text(QAccessible::Name), QStringLiteral("Проверяю"));
        QCOMPARE(Interface(form.InfoLabel())->text(QAccessible::Name), QStringLiteral("Проверяю"));
    }

    // Items are named by their plain text; the "-" between the installation
    // and the update types is a separator, not a setup type.
    void theComboBoxAndItsListSayPlainTexts()
    {
        QWidget window;
        auto* prompt = new QLabel(QStringLiteral("Сейчас следует:"), &window);
        auto* combo = new TNorvaComboBox(&window);
        // The buddy link is what the Label relation below is found by.
        prompt->setBuddy(combo);
        combo->SetWebText(true);
        combo->AddMarkupItem(TMarkup::Format("Произвести <b>полную</b> установку «%s»", {"<i>Зет</i>"}));
        combo->AddMarkupItem("-");
        combo->AddMarkupItem("Обновить <color=clNavy>общий</color> раздел");
        combo->setCurrentIndex(0);
        QAccessibleInterface* iface = Interface(combo);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("Произвести полную установку «<i>Зет</i>»"));
        // The name is the chosen item's text, not the prompt; the prompt is reached through the
        // relation instead.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Произвести полную установку «<i>Зет</i>»"));
        const auto labels = iface->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->text(QAccessible::Name), QStringLiteral("Сейчас следует:"));

        // The list is a child although this test never opens the popup.
        QCOMPARE(iface->childCount(), 1);
        QAccessibleInterface* list = iface->child(0);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->parent(), iface);
        // The separator counts as a child, so child indexes and combo box rows are the same
        // numbers.
        QCOMPARE(list->childCount(), 3);
        const QList<QAccessible::Role> roles{QAccessible::ListItem, QAccessible::Separator, QAccessible::ListItem};
        const QStringList names{QStringLiteral("Произвести полную установку «<i>Зет</i>»"), QStringLiteral("-"),
                                QStringLiteral("Обновить общий раздел")};
        for (int row = 0; row < 3; ++row) {
            QAccessibleInterface* item = list->child(row);
            QCOMPARE(item->role(), roles[row]);
            QCOMPARE(item->text(QAccessible::Name), names[row]);
            // Going down by row and back by item must agree, or a reader would lose its place in
            // the list.
            QCOMPARE(list->indexOfChild(item), row);
            QCOMPARE(item->parent(), list);
            // Holds for the separator as well; it differs from the other rows in its role alone.
            QVERIFY(item->state().selectable);
            QCOMPARE(item->state().selected, row == 0);
        }
        // Rows run from 0 to 2, so 3 is the first index past the end and must answer null.
        QVERIFY(!list->child(3));
        // Code can make the separator current, and it is then reported like another item.
        combo->setCurrentIndex(1);
        QVERIFY(list->child(1)->state().selected);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("-"));
        combo->clear();
        // The list's interface outlives the items: row 1 was valid a moment ago and must now
        // answer null, not an item remembered from before.
        QVERIFY(!list->child(1));
    }

    void theFolderDialogNamesItsTreeAndEditBox()
    {
        TFolderBrowser::Options options;
        options.title = QStringLiteral("Пользовательский раздел следует установить в каталог:");
        // The last check needs the edit box, so it is asked for here.
        options.editBox = true;
        TFolderBrowser browser(options);
        // Neither field has a caption of its own in these options, so the dialog's title has to
        // name both.
        QCOMPARE(Interface(browser.Tree())->text(QAccessible::Name), options.title);
        QCOMPARE(Interface(browser.EditBox())->text(QAccessible::Name), options.title);
    }
};

// Creates the application object the widgets need, then runs the slots. The moc include after it
// is required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
