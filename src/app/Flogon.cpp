/*
 * Asks for a user name and password and, when they match, hands the account over to the main
 * window. The constructor builds the controls and then arranges them; each time the program shows
 * the dialog, the name list is refilled from the account lookup. OK checks the typed text against
 * that account's password or, failing that, a fallback password. A log-on with the account's own
 * password sets the main window's ACCOUNT_ID and stores database and account in the settings,
 * where a later show finds them for its preselection.
 */
#include "Flogon.h"

#include "FormPanels.h"
#include "Fmain.h"

#include <controls/MessageBox.h>
#include <data/DMdb_lookup.h>
#include <data/DMdb_m.h>
#include <platform/PasswordHash.h>
#include <platform/Settings.h>

#include <QComboBox>
#include <QDebug>
#include <QLoggingCategory>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <platform/StartLog.h>

namespace {

// Written and read as a pair: the stored account id counts only while the stored database equals
// the current one.
const QString kLastDatabase = QStringLiteral("Flogon/LastDatabase");
const QString kLastAccount = QStringLiteral("Flogon/LastAccount");

// The database the accounts belong to (the sample company and the own data have accounts of their own).
QString databaseKey()
{
    return DM_db_m ? DM_db_m->SQLC_DB.params().database : QString();
}

}  // namespace

TF_logon::TF_logon(TF_main* owner) : QDialog(owner), ScreenBase(this, QStringLiteral("Flogon")), main_(owner)
{
    setObjectName(QStringLiteral("F_logon"));
    setWindowTitle(QStringLiteral("ログオン"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Must precede layoutControls(), which places the widgets whose pointers are set here.
    createControls();
    layoutControls();
    main_->useFocusColour(this);
}

TF_logon::~TF_logon() = default;

void TF_logon::createControls()
{
    CB_ACCOUNT = new QComboBox(this);
    CB_ACCOUNT->setObjectName(QStringLiteral("CB_ACCOUNT"));
    CB_ACCOUNT->setEditable(false);
    CB_ACCOUNT->setMinimumWidth(220);
    const FormPanels::PasswordPrompt prompt = FormPanels::passwordPrompt(this);
    E_password = prompt.password;
    BB_OK = prompt.ok;
    BB_CANCEL = prompt.cancel;
    // Read once at construction, so a later change of ShowHint does not reach a dialog that
    // already exists.
    if (main_->ShowHint) {
        CB_ACCOUNT->setToolTip(QStringLiteral("ユーザーを選択します。"));
        E_password->setToolTip(QStringLiteral("選択したユーザーのログオンパスワードを入力します。"));
    }
    connect(BB_OK, &QPushButton::clicked, this, &TF_logon::BB_OKClick);
    connect(BB_CANCEL, &QPushButton::clicked, this, &TF_logon::BB_CANCELClick);

    useEnterNavigation();
    arrowsLeave(CB_ACCOUNT);
    // Each call puts its second widget directly after its first, so the chain has to be built from
    // front to back.
    setTabOrder(CB_ACCOUNT, E_password);
    setTabOrder(E_password, BB_OK);
    setTabOrder(BB_OK, BB_CANCEL);
}

void TF_logon::layoutControls()
{
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(6);
    fields->addWidget(FormPanels::labelPanel(QStringLiteral("ユーザー名"), *main_, this), 0, 0);
    fields->addWidget(CB_ACCOUNT, 0, 1);
    fields->addWidget(FormPanels::labelPanel(QStringLiteral("パスワード"), *main_, this), 1, 0);
    fields->addWidget(E_password, 1, 1);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BB_OK);
    buttons->addWidget(BB_CANCEL);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Ties the dialog to its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TF_logon::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; refilling then would discard the name already picked.
    if (event->spontaneous())
        return;
    // At start-up with the last user chosen the password is what is left to type; a switch of user
    // starts on the names.
    const bool remembered = fillAccounts();
    (remembered ? static_cast<QWidget*>(E_password) : CB_ACCOUNT)->setFocus(Qt::OtherFocusReason);
    qCInfo(lcStart) << "log-on shown";
}

// True only if the stored user was found and selected while nobody was logged on. For a switch of
// user it returns false even though the current user is preselected, which sends the focus to the
// names.
bool TF_logon::fillAccounts()
{
    // Cleared before the lookup is checked: without an active lookup the list stays empty, and
    // BB_OKClick() stops at its index test.
    CB_ACCOUNT->clear();
    ClientDataSet* accounts = DM_db_lookup ? DM_db_lookup->CDS_T_ACCOUNT : nullptr;
    if (!accounts || !accounts->isActive())
        return false;
    // Every row after the first in id order, then the first (normally the built-in account) last.
    const auto rows = accounts->clone(ClientDataSet::CloneMode::ResetView);
    QStringList names;
    for (rows->first(); !rows->eof(); rows->next())
        names << rows->fieldByName(QStringLiteral("ACCOUNT_NAME")).asString();
    // Rows A, B, C are listed as B, C, A. takeFirst() needs a non-empty list, hence the test.
    if (!names.isEmpty())
        names.append(names.takeFirst());
    CB_ACCOUNT->addItems(names);
    // Filling an empty combo box selects its first entry; -1 undoes that, so no user is chosen
    // unless matched below.
    CB_ACCOUNT->setCurrentIndex(-1);
    // Nobody logged on yet: the user who last logged on to this database on this PC.
    QString accountId = main_->ACCOUNT_ID;
    const bool remembered = accountId == QLatin1String("-999");
    if (remembered) {
        const auto store = Settings::open();
        accountId = store->value(kLastDatabase).toString() == databaseKey() ? store->value(kLastAccount).toString() : QString();
    }
    if (!accountId.isEmpty() && accountId != QLatin1String("-999")) {
        // The box holds names without ids, so the id is turned into a name before searching.
        const QString current = TF_main::accountName(accountId);
        // A later equal entry wins over an earlier one.
        for (int i = int(names.size()) - 1; i >= 0; --i) {
            if (names.at(i) == current) {
                CB_ACCOUNT->setCurrentIndex(i);
                break;
            }
        }
    }
    return remembered && CB_ACCOUNT->currentIndex() >= 0;
}

void TF_logon::BB_OKClick()
{
    if (CB_ACCOUNT->currentIndex() < 0) {
        Msg::warn(QStringLiteral("ユーザー名を選択してください。"), CB_ACCOUNT, this);
        return;
    }
    // Only the text goes on from here, so with two equal entries it makes no difference which one
    // is selected.
    const QString name = CB_ACCOUNT->currentText();
    // The account with the lowest id of that name; an account without a password (or none found)
    // expects the fallback password and leaves the logged-on account as it was.
    QString accountId;
    QString expected;
    if (ClientDataSet* accounts = DM_db_lookup ? DM_db_lookup->CDS_T_ACCOUNT : nullptr; accounts && accounts->isActive()) {
        const auto rows = accounts->clone(ClientDataSet::CloneMode::ResetView);
        for (rows->first(); !rows->eof(); rows->next()) {
            if (rows->fieldByName(QStringLiteral("ACCOUNT_NAME")).asString() != name)
                continue;
            const Field& password = rows->fieldByName(QStringLiteral("PASS_WORD"));
            if (!password.isNull()) {
                accountId = rows->fieldByName(QStringLiteral("ACCOUNT_ID")).asString();
                expected = password.asString();
            }
            break;
        }
    }
    // The id is taken only along with a non-null password, so an empty one covers an inactive
    // lookup, no matching row and an account without a password alike.
    const bool fallback = accountId.isEmpty();
    if (fallback)
        expected = ProgramSettings::readLogonFallbackPassword();

    const QString typed = E_password->text();
    if (!PasswordHash::verify(typed, expected)) {
        Msg::error(QStringLiteral("パスワードが違います！"), this);
        E_password->setFocus(Qt::OtherFocusReason);
        E_password->selectAll();
        return;
    }
    // The typed text has passed verify() here, so its hash stands for the same password as the
    // stored value.
    if (!PasswordHash::isHashed(expected)) {
        // Kept in clear until now: from here on only its hash is stored.
        const QString hashed = PasswordHash::hash(typed);
        if (fallback) {
            ProgramSettings::writeLogonFallbackPassword(hashed);
        } else if (DM_db_m && DM_db_m->ACCOUNT_PASSWORD_UPDATE(accountId, hashed)) {
            try {
                // No null check is needed: without fallback, accountId came from a row of this
                // very lookup. The new hash is already stored by now, so a failed refresh is just
                // logged and the log-on continues.
                DM_db_lookup->refreshLookup(QStringLiteral("CDS_T_ACCOUNT"));
            } catch (const std::exception& e) {
                qWarning() << "account lookup not refreshed after the password hash:" << e.what();
            }
        } else {
            qWarning() << "the password of account" << accountId << "stays in clear: the update failed";
        }
    }
    // After a fallback log-on the remembered user stays the last one who used a password of their
    // own.
    if (!fallback) {
        main_->ACCOUNT_ID = accountId;
        const auto store = Settings::open();
        store->setValue(kLastDatabase, databaseKey());
        store->setValue(kLastAccount, accountId);
    }
    // Set before accept(), so code reacting to the dialog's closing already sees it.
    OK_FLG = true;
    accept();
}

// Leaves OK_FLG, ACCOUNT_ID and the remembered user untouched.
void TF_logon::BB_CANCELClick()
{
    reject();
}
