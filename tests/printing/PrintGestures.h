#pragma once
// Clicks and typing of the preview and range-dialog tests.
#include <QLineEdit>
#include <QWidget>
#include <QtTest>

#include <Gestures.h>

namespace printgesture {

// Near the left edge: a radio button takes clicks on its mark and text only.
inline void click(QWidget* w)
{
    QVERIFY(w);
    QVERIFY2(w->isEnabled(), qPrintable(w->objectName() + QStringLiteral(" is disabled")));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(6, w->width() / 2), w->height() / 2));
    gesture::settle();
}

// Puts text into a field as a user does: click, select all, type (or delete for empty).
inline void fill(QLineEdit* field, const QString& text)
{
    click(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        gesture::type(text);
    QCOMPARE(field->text(), text);
}

}  // namespace printgesture
