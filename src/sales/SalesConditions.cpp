#include "SalesConditions.h"

#include <data/DMdb_lookup.h>
#include <data/InvoiceList.h>
#include <dataset/ClientDataSet.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace SalesConditions {

ConditionDialog::Lookup contracts(const ConditionDialog& d, int projectRow)
{
    const ConditionDialog* dialog = &d;
    return {.name = [dialog, projectRow](const QString& code) {
                return invoicelist::contractOfCode(dialog->rowId(projectRow), code).kName;
            },
            .id = [dialog, projectRow](const QString& code) {
                return invoicelist::contractOfCode(dialog->rowId(projectRow), code).kId;
            },
            .picker = PickerKind::UkeoiList,
            .pickerColumn = u"K_CD"_s,
            .toolTip = u"請負伝票のコード番号を入力します。"_s,
            .projectRow = projectRow};
}

void fillKinds(QComboBox* box)
{
    box->clear();
    ClientDataSet* kinds = DM_db_lookup ? DM_db_lookup->CDS_T_NYUKIN_KUBUN : nullptr;
    if (!kinds || !kinds->isActive())
        return;
    auto walk = kinds->clone(ClientDataSet::CloneMode::KeepView);
    for (walk->first(); !walk->eof(); walk->next())
        box->addItem(walk->fieldByName(u"N_KUBUN"_s).asString(), walk->fieldByName(u"N_KUBUN_ID"_s).asString());
    box->setMaxVisibleItems(20);
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

void numberField(QLineEdit* e, const QString& hint)
{
    e->setObjectName(u"E_NO"_s);
    e->setMaxLength(10);
    if (!hint.isEmpty())
        e->setToolTip(hint);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), e));
}

}  // namespace SalesConditions
