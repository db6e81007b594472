/*
 * Builds one check box per given column and binds it to an ON or OFF value in the settings, which
 * the static isOpen reads back without needing a dialog.
 */
#include "ImeColumnsDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ImeColumnsDialog::ImeColumnsDialog(QWidget* parent, const QString& settingsGroup, const QList<Column>& columns)
    : OptionDialog(parent, settingsGroup, u"IME設定"_s, Buttons{.commit = u"はい(&Y)"_s, .cancel = u"いいえ(&N)"_s})
{
    // "Fdenpyo_sub" → "F_denpyo_sub_ime"
    setObjectName(u"F_"_s + settingsGroup.mid(1) + u"_ime"_s);
    // It belongs to the slip that opened it.
    centreOnOwner();
    BB_COMMIT->setObjectName(u"BB_YES"_s);
    BB_CANCEL->setObjectName(u"BB_NO"_s);
    // はい is the default: Enter on a check box stores the choice.
    commitOnEnter();
    body()->addWidget(new QLabel(u"IMEをオンにする列にチェックを入れてください。"_s, this));
    for (const Column& c : columns) {
        auto* box = new QCheckBox(c.caption, this);
        box->setObjectName(u"CB_"_s + c.field);
        body()->addWidget(box);
        boxes_.insert(c.field, box);
        // Both lambdas hold their own copy of the field name, because c refers into the caller's
        // list, which may be gone when they run.
        bindFlag<QCheckBox>(
            box, [this, field = c.field] { return isOpen(*settings(), field); },
            [this, field = c.field](bool on) { settings()->setValue(field, on ? u"ON"_s : u"OFF"_s); });
    }
    fixSize();
}

bool ImeColumnsDialog::isOpen(const QSettings& settings, const QString& field)
{
    // A field with no stored value gives an empty string and so counts as off; the match is
    // case-sensitive, so "on" is off too.
    return settings.value(field).toString() == u"ON";
}
