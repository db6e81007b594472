/*
 * Splits a typed tax-included price into its tax and its net price anew with each edit. A show
 * first resets both flags and reloads the tax inputs through readLine; from then on textChanged
 * drives VNE_KOMIChange, which fills the two result boxes and TankaResult together. The keys and
 * buttons that close the dialog only set flags, so a typed but cancelled price still sits in
 * TankaResult and counts only when COMMIT_FLG is true.
 */
#include "Ftanka_nuki_calc.h"

#include "ui_Ftanka_nuki_calc.h"

#include <controls/FormRows.h>
#include <controls/ShellServices.h>
#include <data/DMdb_shiire.h>
#include <data/Rounding.h>

#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

QString grouped(Money m)
{
    return m.toGroupedString(0);
}

}  // namespace

TF_tanka_nuki_calc::TF_tanka_nuki_calc(QWidget* parent)
    : QDialog(parent), ScreenBase(this, u"Ftanka_nuki_calc"_s), ui(std::make_unique<Ui::Ftanka_nuki_calcForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    VNE_KOMI = ui->VNE_KOMI;
    VNE_TAX = ui->VNE_TAX;
    VNE_NUKI = ui->VNE_NUKI;
    // Digits only: a comma, a sign or a point typed is dropped.
    VNE_KOMI->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), VNE_KOMI));
    VNE_KOMI->setAttribute(Qt::WA_InputMethodEnabled, false);
    ShellServices::setImeMode(VNE_KOMI, imClose);
    FormRows::readOnlyLook(VNE_TAX);
    FormRows::readOnlyLook(VNE_NUKI);
    // A tool window's border: the size of its layout, fixed.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    useFocusColour();
    connect(VNE_KOMI, &QLineEdit::textChanged, this, [this] { VNE_KOMIChange(); });
    connect(VNE_KOMI, &QLineEdit::returnPressed, this, [this] { BB_OKClick(); });
    connect(ui->BB_OK, &QPushButton::clicked, this, [this] { BB_OKClick(); });
    connect(ui->BB_CANCEL, &QPushButton::clicked, this, [this] { BB_CANCELClick(); });
}

TF_tanka_nuki_calc::~TF_tanka_nuki_calc() = default;

// Only the tax is rounded. The net is what remains, so both parts add up to the typed price under
// each rounding rule: 1100 holding a tax of 100 leaves 1000.
TF_tanka_nuki_calc::Split TF_tanka_nuki_calc::split(Money price, Money rate, QStringView rule)
{
    const Money tax = rounding::taxInPrice(price, rate, rule);
    return {tax, price - tax};
}

void TF_tanka_nuki_calc::readLine()
{
    // The defaults come first because the read can stop early. Without a current slip line the
    // name stays empty, which VNE_KOMIChange treats as untaxed, and the rate stays zero.
    TaxName.clear();
    TaxRitsu = Money::zero();
    TaxHasu = rounding::TaxHasuRoundoff.toString();
    if (!DM_db_shiire || !DM_db_shiire->CDS_DENPYO->isActive() || DM_db_shiire->CDS_DENPYO->isEmpty())
        return;
    ClientDataSet& ds = *DM_db_shiire->CDS_DENPYO;
    TaxName = ds.fieldByName(u"TAX_NAME"_s).asString();
    const Field& rate = ds.fieldByName(u"TAX_RITSU"_s);
    TaxRitsu = rate.isNull() ? Money::zero() : rate.asMoney();
    bool failed = false;
    const QVariant hasu = DM_db_shiire->partnerValue(DM_db_shiire->GYOSYA_ID(), u"TAX_HASU"_s, &failed);
    // A failed lookup or a vendor without a rule keeps the round-off default set above.
    if (!failed && hasu.isValid() && !hasu.isNull())
        TaxHasu = hasu.toString();
}

void TF_tanka_nuki_calc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Cleared on each show because the instance is reused; closing by the title bar button then
    // leaves no commit from an earlier use.
    COMMIT_FLG = false;
    BUF_WRITE_FLG = false;
    readLine();
    {
        // Emptying the boxes is no typing: the price handed in stays.
        const QSignalBlocker quiet(VNE_KOMI);
        VNE_KOMI->clear();
    }
    VNE_TAX->clear();
    VNE_NUKI->clear();
    VNE_KOMI->setFocus(Qt::OtherFocusReason);
}

void TF_tanka_nuki_calc::VNE_KOMIChange()
{
    const QString text = VNE_KOMI->text();
    // Unlike the reset in showEvent, a box emptied by the user does set the result to zero.
    if (text.isEmpty()) {
        TankaResult = Money::zero();
        VNE_TAX->clear();
        VNE_NUKI->clear();
        return;
    }
    bool ok = false;
    const qlonglong whole = QString(text).remove(u',').toLongLong(&ok);
    // A number too long for qlonglong, such as 20 nines, fails the conversion and counts as 0.
    const Money price = ok ? Money(whole) : Money::zero();
    // Only this exact tax kind is split; under another name the typed price passes through as the
    // net, with a tax of 0.
    if (TaxName == u"課税") {
        const Split s = split(price, TaxRitsu, TaxHasu);
        TankaResult = s.net;
        VNE_TAX->setText(grouped(s.tax));
        VNE_NUKI->setText(grouped(s.net));
    } else {
        TankaResult = price;
        VNE_TAX->setText(u"0"_s);
        VNE_NUKI->setText(grouped(price));
    }
}

void TF_tanka_nuki_calc::BB_OKClick()
{
    COMMIT_FLG = true;
    accept();
}

void TF_tanka_nuki_calc::BB_CANCELClick()
{
    COMMIT_FLG = false;
    reject();
}

void TF_tanka_nuki_calc::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F8:
        // F8 leaves by reject with its own flag, so the caller can tell it from a plain cancel,
        // which leaves BUF_WRITE_FLG false.
        BUF_WRITE_FLG = true;
        COMMIT_FLG = false;
        reject();
        return;
    case Qt::Key_Escape:
        BB_CANCELClick();
        return;
    case Qt::Key_Down:
        // Alt+Down goes on to QDialog; Up moves the focus back with or without Alt.
        if (!(event->modifiers() & Qt::AltModifier)) {
            focusNextChild();
            return;
        }
        break;
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}
