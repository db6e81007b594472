/*
 * Asks for the start-up password and reports the outcome through OK_FLG and the dialog result. The
 * constructor takes the field and the buttons from FormPanels, wires and lays them out, and puts
 * the focus in the field. BB_OKClick() then checks the typed text against what startPassword()
 * reads from the company lookup; a match sets OK_FLG and accepts, a mismatch keeps the dialog
 * open, and cancelling leaves the flag false.
 */
#include "Fpassword.h"

#include "FormPanels.h"
#include "Fmain.h"

#include <controls/MessageBox.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <platform/PasswordHash.h>

#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <platform/StartLog.h>

TF_password::TF_password(TF_main* owner) : QDialog(owner), ScreenBase(this, QStringLiteral("Fpassword")), main_(owner)
{
    setObjectName(QStringLiteral("F_password"));
    setWindowTitle(QStringLiteral("パスワードの入力"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    createControls();
    layoutControls();
    main_->useFocusColour(this);
    E_password->setFocus(Qt::OtherFocusReason);
}

TF_password::~TF_password() = default;

void TF_password::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        qCInfo(lcStart) << "start password shown";
}

// A missing lookup module, a closed data set and one without a record all give an empty string, so
// the caller cannot tell them from an empty password.
QString TF_password::startPassword()
{
    ClientDataSet* ds = DM_db_lookup ? DM_db_lookup->CDS_T_KAISYA : nullptr;
    if (!ds || !ds->isActive() || ds->isEmpty())
        return QString();
    return ds->fieldByName(QStringLiteral("L_PASSWORD")).asString();
}

void TF_password::createControls()
{
    const FormPanels::PasswordPrompt prompt = FormPanels::passwordPrompt(this);
    E_password = prompt.password;
    E_password->setMinimumWidth(220);
    BB_OK = prompt.ok;
    BB_CANCEL = prompt.cancel;
    if (main_->ShowHint)
        E_password->setToolTip(QStringLiteral("起動パスワードを入力します。"));
    connect(BB_OK, &QPushButton::clicked, this, &TF_password::BB_OKClick);
    connect(BB_CANCEL, &QPushButton::clicked, this, &TF_password::BB_CANCELClick);

    useEnterNavigation();
    setTabOrder(E_password, BB_OK);
    setTabOrder(BB_OK, BB_CANCEL);
}

void TF_password::layoutControls()
{
    auto* field = new QHBoxLayout;
    field->setSpacing(4);
    field->addWidget(FormPanels::labelPanel(QStringLiteral("パスワード"), *main_, this));
    field->addWidget(E_password, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BB_OK);
    buttons->addWidget(BB_CANCEL);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    layout->addLayout(field);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TF_password::BB_OKClick()
{
    const QString stored = startPassword();
    const QString typed = E_password->text();
    if (!PasswordHash::verify(typed, stored)) {
        Msg::error(QStringLiteral("パスワードが違います！"), this);
        E_password->setFocus(Qt::OtherFocusReason);
        E_password->selectAll();
        return;
    }
    // Reached only after verify() has accepted the typed text, so it is the right password that
    // gets hashed, not a mistyped one.
    if (!PasswordHash::isHashed(stored)) {
        // Kept in clear until now: from here on only its hash is stored.
        if (DM_db_m && DM_db_m->KAISYA_PASSWORD_UPDATE(PasswordHash::hash(typed))) {
            try {
                // startPassword() reads this data set, so it is refreshed after the update. A
                // failure here is logged and does not keep the user out.
                DM_db_lookup->refreshLookup(QStringLiteral("CDS_T_KAISYA"));
            } catch (const std::exception& e) {
                qWarning() << "company lookup not refreshed after the password hash:" << e.what();
            }
        } else {
            qWarning() << "the start-up password stays in clear: the update failed";
        }
    }
    // Set before accept(), so whatever reacts to the closing of the dialog finds the flag in
    // place.
    OK_FLG = true;
    accept();
}

void TF_password::BB_CANCELClick()
{
    reject();
}
