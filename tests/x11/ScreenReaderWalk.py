#!/usr/bin/env python3
# A full installation of the demonstration package as a screen-reader user
# meets it: every page is read through AT-SPI (the tree Orca reads), checked
# against a table of what a sighted user reads there, and worked through the
# same interfaces (actions and editable text). Run by ScreenReaderWalk.sh,
# inside an X server and a D-Bus session of its own.
#
#   ScreenReaderWalk.py <setup program> <work folder>
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

setup, work = sys.argv[1], sys.argv[2]
TITLE = "Установка: Зет Бухгалтерия"
PROGRAM = "Зет Бухгалтерия"
COMMON = os.path.join(work, "installed", "common") + "/"
USER = os.path.join(work, "installed", "user") + "/"
# A folder with files, its name with tags: the confirmation names it as it is.
FILLED = os.path.join(work, "filled", "<b>x</b>") + "/"


def fail(message):
    print("screen reader walk: " + message, file=sys.stderr)
    sys.exit(1)


def pump(seconds=0.0):
    """Lets events in while time passes."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, find, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = find()
        except Exception:  # the tree changes under the reader
            found = None
        if found:
            return found
        pump(0.1)
    fail("gave up waiting for " + what)


def states(node):
    return node.getState()


def showing(node):
    return states(node).contains(pyatspi.STATE_SHOWING)


def nodes(root, only_showing=True):
    """The node and its descendants that are on the screen, depth first."""
    found = []
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        if only_showing and node is not root and not showing(node):
            continue
        found.append(node)
        stack.extend(reversed([node.getChildAtIndex(i) for i in range(node.childCount)]))
    return found


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "setup":
            return app
    return None


def top_level(role, name):
    app = application()
    if app is None:
        return None
    for i in range(app.childCount):
        window = app.getChildAtIndex(i)
        if window is not None and window.getRoleName() == role and window.name == name and showing(window):
            return window
    return None


def wizard():
    return top_level("dialog", TITLE)


def find(root, role, name=None, starts=None):
    for node in nodes(root):
        if node.getRoleName() != role:
            continue
        if name is not None and node.name != name:
            continue
        if starts is not None and not node.name.startswith(starts):
            continue
        return node
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def act(node, action):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i).lower() == action.lower():
            actions.doAction(i)
            return
    fail("no action %s on %s %r" % (action, node.getRoleName(), node.name))


def press(root, name):
    act(wait_for("the button " + name, lambda: find(root, "push button", name)), "Press")


def set_text(root, name, value):
    field = wait_for("the field " + name, lambda: find(root, "text", name))
    field.queryEditableText().setTextContents(value)
    wait_for("the text of " + name, lambda: text_of(field) == value)


# One row of a page's table: the role, the name (or its beginning with
# starts=...), and what else a reader must learn of it.
def row(role, name=None, starts=None, description=None, checked=None, enabled=True, labelled_by=None,
        text_starts=None):
    return dict(role=role, name=name, starts=starts, description=description, checked=checked, enabled=enabled,
                labelled_by=labelled_by, text_starts=text_starts)


def check_rows(root, rows, where):
    for expected in rows:
        node = find(root, expected["role"], expected["name"], expected["starts"])
        what = "%s: %s %r" % (where, expected["role"], expected["name"] or expected["starts"])
        if node is None:
            present = ["%s %r" % (n.getRoleName(), n.name) for n in nodes(root) if n.name]
            fail(what + " is not heard; heard are: " + "; ".join(present))
        if expected["description"] is not None and node.description != expected["description"]:
            fail("%s is described as %r, not %r" % (what, node.description, expected["description"]))
        if expected["checked"] is not None and states(node).contains(pyatspi.STATE_CHECKED) != expected["checked"]:
            fail(what + (" is not checked" if expected["checked"] else " is checked"))
        if states(node).contains(pyatspi.STATE_SENSITIVE) != expected["enabled"]:
            fail(what + (" is disabled" if expected["enabled"] else " is enabled"))
        if expected["labelled_by"] is not None:
            labels = [relation.getTarget(0).name for relation in node.getRelationSet()
                      if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY]
            if expected["labelled_by"] not in labels:
                fail("%s is labelled by %r, not %r" % (what, labels, expected["labelled_by"]))
        if expected["text_starts"] is not None and not text_of(node).startswith(expected["text_starts"]):
            fail("%s holds %r" % (what, text_of(node)[:80]))


def page(title, subtitle, rows):
    """Waits for the page with this title and checks it against its table."""
    window = wait_for("the page " + title, lambda: (w := wizard()) and find(w, "heading", title) and w)
    heading = title + ("\n" + subtitle if subtitle else "")
    if window.description != heading:
        fail("the window tells the page as %r, not %r" % (window.description, heading))
    check_rows(window, [row("heading", title)] + ([row("label", subtitle)] if subtitle else []) + rows, title)
    return window


started = subprocess.Popen([setup], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    window = wait_for("the wizard's window, a dialog named by its title", wizard, 30)

    # 0: Welcome
    window = page("Вас приветствует программа установки", None, [
        row("label", "«%s» версии 5.2, сборка 5.2.1047" % PROGRAM),
        row("label", "Программа установит на Ваш компьютер «%s» версии 5.2, сборка 5.2.1047" % PROGRAM),
        row("label", "Нажмите кнопку Далее, чтобы продолжить установку, или кнопку Отмена, чтобы отказаться от "
                     "установки..."),
        row("label", "Перед тем как продолжить установку, рекомендуем закрыть все важные приложения"),
        row("push button", "Далее >>"),
        row("push button", "Отмена"),
    ])
    press(window, "Далее >>")

    # 1: the read-me
    window = page("Информация к установке", "...прочтите информацию к установке...", [
        row("text", "Информация к установке", text_starts="Зет Бухгалтерия 5.2, сборка 1047"),
        row("push button", "<< Назад"),
    ])
    press(window, "Далее >>")

    # 2: the setup type; the list's separator is no setup type
    window = page("Вариант установки",
                  "...укажите те из компонентов программы, которые Вы желаете установить...", [
        row("label", "Сейчас следует:"),
        row("combo box", "Произвести полную установку «%s»" % PROGRAM, labelled_by="Сейчас следует:"),
        row("label", "Описание выбранного варианта"),
        row("label", starts="Сначала программа установки сформирует на указанном Вами ресурсе общий раздел"),
    ])
    combo = find(window, "combo box")
    items = [(item.getRoleName(), item.name) for item in nodes(combo.getChildAtIndex(0), only_showing=False)[1:]]
    expected_items = [
        ("list item", "Произвести полную установку «%s»" % PROGRAM),
        ("list item", "Установить только общий раздел «%s»" % PROGRAM),
        ("list item", "Добавить еще один пользовательский раздел «%s»" % PROGRAM),
        ("separator", "-"),
        ("list item", "Обновить общий раздел «%s»" % PROGRAM),
        ("list item", "Обновить пользовательский раздел «%s»" % PROGRAM),
    ]
    if items != expected_items:
        fail("the setup-type list reads %r" % items)
    press(window, "Далее >>")

    # 3: the paths
    common_prompt = "Общий раздел «%s» следует установить в каталог:" % PROGRAM
    user_prompt = "Пользовательский раздел следует установить в каталог:"
    window = page("Пути установки",
                  "...укажите, в каких каталогах должны быть установлены основные компоненты...", [
        row("label", common_prompt),
        row("text", common_prompt),
        row("push button", "Обзор...", description=common_prompt),
        row("label", starts="Для установки общего раздела потребуется"),
        row("label", user_prompt),
        row("text", user_prompt),
        row("label", starts="Для установки пользовательского раздела потребуется"),
    ])
    browse = [node for node in nodes(window) if node.getRoleName() == "push button" and node.name == "Обзор..."]
    if sorted(node.description for node in browse) != sorted([common_prompt, user_prompt]):
        fail("the browse buttons are described as %r" % [node.description for node in browse])
    # The folder dialog behind "Обзор..." says which folder it asks for.
    act(browse[0], "Press")
    folders = wait_for("the folder dialog", lambda: top_level("dialog", "Обзор папок"))
    check_rows(folders, [row("tree", browse[0].description), row("text", browse[0].description),
                         row("push button", "Отмена")], "Обзор папок")
    if folders.description != browse[0].description:
        fail("the folder dialog is described as %r" % folders.description)
    press(folders, "Отмена")
    wait_for("the folder dialog to close", lambda: top_level("dialog", "Обзор папок") is None)

    # A folder with files: the confirmation is an alert whose description is
    # its warning, the folder named as it was typed.
    set_text(window, common_prompt, FILLED)
    set_text(window, user_prompt, USER)
    press(window, "Далее >>")
    alert = wait_for("the confirmation", lambda: top_level("alert", "Внимание!"))
    warning = ("Указанный для установки каталог («%s») не пустой - он уже содержит файлы.\n"
               "Установка в этот каталог файлов программы «%s» может привести к потере имеющихся в нем данных."
               % (FILLED, PROGRAM))
    if alert.description != warning:
        fail("the confirmation's warning reads %r" % alert.description)
    check_rows(alert, [
        row("label", warning),
        row("label", "Вы действительно хотите продолжить установку в указанный каталог?"),
        row("check box", "Да, следует провести установку в указанный каталог.", checked=False),
        row("push button", "Да", enabled=False),
        row("push button", "Нет"),
    ], "Внимание!")
    press(alert, "Нет")
    refusal = "Выберите, пожалуйста, иную папку для установки программы «%s»." % PROGRAM
    box = wait_for("the refusal", lambda: top_level("alert", TITLE))
    check_rows(box, [row("label", refusal), row("push button", "OK")], "the refusal")
    press(box, "OK")
    wait_for("the refusal to close", lambda: top_level("alert", TITLE) is None)
    set_text(window, common_prompt, COMMON)
    press(window, "Далее >>")

    # 4: shortcuts
    window = page("Меню «Пуск» и ярлыки",
                  "...настройте группу программ в меню «Пуск» и ярлыки в других местах...", [
        row("check box", "Создать папку с ярлыками для «%s» в меню «Программы»" % PROGRAM, checked=True),
        row("text", "Как назвать папку в меню «Программы»?", text_starts="NorvaSoft Зет Бухгалтерия"),
        row("check box", "Создать ярлычок для запуска «%s» на рабочем столе" % PROGRAM, checked=False),
        row("check box", "Создать ярлычок для запуска «%s» на панели быстрого запуска" % PROGRAM, checked=False,
            enabled=False),
    ])
    desktop = find(window, "check box", "Создать ярлычок для запуска «%s» на рабочем столе" % PROGRAM)
    act(desktop, "Toggle")
    wait_for("the desktop box ticked", lambda: states(desktop).contains(pyatspi.STATE_CHECKED))
    press(window, "Далее >>")

    # 5: the user
    window = page("Данные о пользователе", "...укажите Ваши персональные данные...", [
        row("label", "Ваши фамилия и имя:"),
        row("text", "Ваши фамилия и имя:"),
        row("label", "Эти данные будут использованы в настройках Вашего рабочего места..."),
    ])
    set_text(window, "Ваши фамилия и имя:", "Иван Петров")
    press(window, "Далее >>")

    # 6: the summary
    window = page("Всё готово к установке!",
                  "...проверьте еще раз, что все параметры установки верны, и нажмите «Далее»...", [
        row("text", "Параметры установки:", text_starts="Полная установка\n----------------\nОбщий раздел:\n   " +
            COMMON),
    ])

    # 7: the run, heard as it goes: the bar's value moves, the step line changes.
    values, steps = [], []

    def heard_value(event):
        if event.source.getRoleName() == "progress bar":
            values.append(event.source.queryValue().currentValue)

    def heard_name(event):
        if event.source.getRoleName() == "label":
            steps.append(event.source.name)

    pyatspi.Registry.registerEventListener(heard_value, "object:property-change:accessible-value")
    pyatspi.Registry.registerEventListener(heard_name, "object:property-change:accessible-name")
    pump(0.5)
    press(window, "Далее >>")
    # Only the events are taken in meanwhile: each value is asked for as it
    # is told, while the run goes on.
    end = time.monotonic() + 60
    while (not values or values[-1] < 100) and time.monotonic() < end:
        pump(0.02)

    # 9: the end
    window = page("Установка завершена", "...программа установки завершила свою работу...", [
        row("label", "Установка на Вашем компьютере программы «%s» успешно проведена." % PROGRAM),
        row("check box", "После нажатия кнопки «Готово» запустить «%s»." % PROGRAM, checked=True),
        row("push button", "Готово"),
    ])
    pump(0.5)
    if len(set(values)) < 2 or values != sorted(values) or values[-1] < 90:
        fail("the progress bar was heard at %r" % values)
    later = {"Создаю (если нет) Profiles\\Profiles.ini", "Создаю Profiles\\Profiles.map",
             "Записываю в Profiles\\Profiles.ini", "Записываю .cmn-файл...", "Записываю в Profiles.pvx...",
             "Создаю ярлыки..."}
    if not any(step.startswith("Извлекаю user\\") for step in steps) or not later & set(steps):
        fail("the step line was heard as %r" % sorted(set(steps)))
    launch = find(window, "check box", "После нажатия кнопки «Готово» запустить «%s»." % PROGRAM)
    act(launch, "Toggle")
    wait_for("the launch box unticked", lambda: not states(launch).contains(pyatspi.STATE_CHECKED))
    press(window, "Готово")
    code = started.wait(30)
    if code != 0:
        fail("setup ended with exit code %d" % code)
    started = None
    print("screen reader walk: every page heard as it reads; progress heard at %d values" % len(set(values)))
finally:
    if started is not None:
        started.kill()
