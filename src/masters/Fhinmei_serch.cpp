/*
 * Dresses the generic find popup for parts: texts, hints, a fixed size and three actions that
 * press its buttons. The search itself is the base class's work. The hints must be set before the
 * actions are made, because each action copies its button's hint at that moment.
 */
#include "Fhinmei_serch.h"

#include <QAction>
#include <QPushButton>

using namespace Qt::StringLiterals;

TF_hinmei_serch* F_hinmei_serch = nullptr;

TF_hinmei_serch::TF_hinmei_serch(QWidget* owner, ShellServices* shell)
    : FindPopup(u"部材(&B)"_s, u"Fhinmei_serch"_s, owner, shell)
{
    setObjectName(u"F_hinmei_serch"_s);
    setEndTexts(u"検索終了しました。"_s, u"検索終了しました。"_s);
    E_NAME->setToolTip(u"検索する文字列を入力します。"_s);
    B_NEXT->setText(u"次を検索 [F3]"_s);
    B_CLOSE->setText(u"閉じる [F12]"_s);
    B_SERCH->setToolTip(u"先頭から検索します。"_s);
    B_NEXT->setToolTip(u"次のレコードを検索します。"_s);
    B_CLOSE->setToolTip(u"閉じます。"_s);
    // A dialog frame: neither wider nor taller.
    setFixedSize(size());
    enterMovesOffButtons();
    // Each button's command, named and hinted as its button.
    auto action = [this](const QString& name, const QKeySequence& key, QPushButton* button, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        a->setToolTip(button->toolTip());
        a->setStatusTip(button->toolTip());
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // The action clicks the button instead of searching itself, so a disabled button also
        // stops its key.
        connect(a, &QAction::triggered, button, &QPushButton::click);
        // A shortcut fires only once its action belongs to a widget.
        QWidget::addAction(a);
        return a;
    };
    A_SERCH = action(u"A_SERCH"_s, QKeySequence(), B_SERCH, B_SERCH->text());
    A_NEXT = action(u"A_NEXT"_s, QKeySequence(Qt::Key_F3), B_NEXT, u"次を検索"_s);
    A_CLOSE = action(u"A_CLOSE"_s, QKeySequence(Qt::Key_F12), B_CLOSE, u"閉じる"_s);
}
