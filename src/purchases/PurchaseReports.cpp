/*
 * Gives the purchase reports three stateless helpers: editing a vendor from a report, reading a
 * date edit, and a box with two exclusive choices.
 */
#include "PurchaseReports.h"

#include <controls/ReportWindow.h>
#include <controls/ShellServices.h>
#include <data/DMdb_lookup.h>
#include <masters/Fgyosya_sub.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace PurchaseReports {

using namespace Qt::StringLiterals;

void editVendor(ReportWindow& report, const QString& gyosyaId, const QString& gyosyaCd, const std::function<void()>& rerun)
{
    if (!report.hasRight(u"A_M_GYOSYA"_s, Rights::kGyosya))
        return;
    TF_gyosya_sub dialog(&report);
    dialog.KEY_ID = gyosyaId;
    dialog.KEY_CD = gyosyaCd;
    dialog.P_KUBUN->setChange();
    dialog.exec();
    report.update();
    if (dialog.COMMIT_FLG) {
        // The look-up table is refreshed before the rerun so that the report can pick up the
        // changed vendor; a dialog left without a commit does neither.
        if (DM_db_lookup)
            DM_db_lookup->refreshLookup(u"CDS_T_GYOSYA"_s);
        rerun();
    }
}

QDate dateOf(const QLineEdit* e)
{
    // Text that does not give a date returns an invalid QDate, which callers test with isValid().
    return QDate::fromString(ShellServices::GetDateStr(e->text().trimmed()), u"yyyy/MM/dd"_s);
}

QWidget* choice(QWidget* parent, const QString& title, QRadioButton*& a, const QString& aName, const QString& aText,
                QRadioButton*& b, const QString& bName, const QString& bText)
{
    auto* box = new QGroupBox(title, parent);
    auto* l = new QHBoxLayout(box);
    a = named<QRadioButton>(box, aName, aText);
    b = named<QRadioButton>(box, bName, bText);
    l->addWidget(a);
    l->addWidget(b);
    // Checked before the caller can connect to toggled, so the preset does not count as a change.
    a->setChecked(true);
    return box;
}

}  // namespace PurchaseReports
