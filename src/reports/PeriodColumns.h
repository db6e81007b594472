#pragma once
// The amount columns the period reports share, in their order: the contract kinds, 請負金額 and
// 請求金額, the receipt kinds, 入金額 and 値引金額, the cost breakdown and 原価計, and the profit tail.
// taxSuffix is "_KOMI" when the report shows amounts with tax, else empty.
#include <controls/MultiTitleRxDBGrid.h>

#include <QList>
#include <QString>

namespace periodcolumns {

struct Shown {
    bool contractKinds = false;  // a column per contract kind before 請負金額
    bool receiptKinds = false;   // a column per receipt kind that is not a discount, before 入金額
    bool costBreakdown = false;  // 材料費, 外注費, 労務費, 経費 before 原価計
};

// An amount column: right-aligned, the caption's ";" splitting its two title lines.
GridColumn amount(const QString& field, const QString& caption, int width = 80);
// From the contract kinds to 原価計.
QList<GridColumn> upToCost(const QString& taxSuffix, const Shown& shown);
// 粗利益, 利益率 and 未収入金.
QList<GridColumn> profitAndUnpaid(const QString& taxSuffix);

}  // namespace periodcolumns
