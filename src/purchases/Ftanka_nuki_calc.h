#pragma once
// The tax-exclusive unit price (税抜単価計算): a price with tax included is typed, the tax it holds and
// the price without it are shown, and OK hands the latter to the purchase slip, which writes it into
// the line's price. The line's tax kind and rate and the vendor's rounding rule are read from the
// purchase data module when the dialog is shown. One instance per slip dialog, shown modally per use.
#include <controls/ScreenBase.h>

#include <platform/Money.h>

#include <QDialog>
#include <memory>

namespace Ui {
class Ftanka_nuki_calcForm;
}
class QLineEdit;

class TF_tanka_nuki_calc : public QDialog, public ScreenBase {
    Q_OBJECT
public:
    explicit TF_tanka_nuki_calc(QWidget* parent = nullptr);
    ~TF_tanka_nuki_calc() override;

    bool COMMIT_FLG = false;
    Money TankaResult;             // in: the line's price; out: the price without tax
    bool BUF_WRITE_FLG = false;    // left with F8: the price of the line above is wanted instead

    QLineEdit* VNE_KOMI = nullptr;
    QLineEdit* VNE_TAX = nullptr;
    QLineEdit* VNE_NUKI = nullptr;

    // What the computation reads; taken from the current slip line and its vendor on show.
    QString TaxName;
    Money TaxRitsu;
    QString TaxHasu;

    // The tax held in a price with tax included P at rate r, by the vendor's rule, and the net price.
    struct Split {
        Money tax;
        Money net;
    };
    static Split split(Money price, Money rate, QStringView rule);

    void VNE_KOMIChange();
    void BB_OKClick();
    void BB_CANCELClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void readLine();
    std::unique_ptr<Ui::Ftanka_nuki_calcForm> ui;
};
