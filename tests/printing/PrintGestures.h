#pragma once
// Clicks and typing of the preview and range-dialog tests, and the previews shown for them to drive.
#include <printing/Fpreview_vb.h>

#include <controls/ScreenContext.h>

#include <QLineEdit>
#include <QSettings>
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

// Settings kept under settingsDir, main as the program's main window, and each preview shown and
// active in place of its modal run, for the test to drive; until endPreviewsInPlace.
inline void showPreviewsInPlace(const QString& settingsDir, QWidget& main)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir);
    ScreenContext::setMainWindow(&main);
    TF_preview_vb::setModalSink([](TF_preview_vb& p) {
        p.show();
        p.activateWindow();
        if (!QTest::qWaitForWindowActive(&p))
            qWarning("the preview did not become active");
        gesture::settle();
        return 0;
    });
}

inline void endPreviewsInPlace()
{
    TF_preview_vb::setModalSink({});
    ScreenContext::setMainWindow(nullptr);
}

}  // namespace printgesture
