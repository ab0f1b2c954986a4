#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace norva::test {

// QTest::keyClicks only knows Latin-1; this types any text, one character
// (surrogate pairs kept together) per key press, as a keyboard layout would.
inline void TypeText(QWidget* widget, const QString& text)
{
    for (int i = 0; i < text.size();) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
        i += length;
    }
}

} // namespace norva::test
