#pragma once
#include <QTest>
#include <QWidget>

namespace testsupport {
// keyClicks takes Latin-1 only; other characters arrive as key events that carry
// just their text, the way an input method commits them.
inline void typeText(QWidget* w, const QString& s)
{
    for (const QChar c : s) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(w, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
}
