/*
 * Shows how many rows a list has and the sums of its declared fields. createTotalBar() builds a
 * read-only box for each total and files it by field name; show() reads the dataset and fills the
 * label and those boxes. With totals declared, createTotalBar() has to run before show(), which
 * uses the boxes without a null test.
 */
#include "ListWindowCount.h"

#include "FormRows.h"
#include "MultiTitleRxDBGrid.h"

#include <dataset/ClientDataSet.h>
#include <dataset/ValueText.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

ListWindowCount::ListWindowCount(const ListDeclaration::Counting& declaration, const QList<ListDeclaration::Total>& totals,
                                 ClientDataSet& rows)
    : decl_(declaration), totals_(totals), rows_(rows)
{
}

// For 1234 rows the Thousands rule gives "1,234 件", any other "1234 件".
QString ListWindowCount::text(int n, ListDeclaration::Count rule)
{
    const QString number = rule == ListDeclaration::Count::Thousands ? QLocale(QLocale::Japanese, QLocale::Japan).toString(n)
                                                                     : QString::number(n);
    return number + QStringLiteral(" 件");
}

QWidget* ListWindowCount::createTotalBar(QWidget* parent)
{
    // Null without totals; a second call returns the bar already built and ignores its parent
    // argument.
    if (totals_.isEmpty() || totalBar_)
        return totalBar_;
    totalBar_ = new QWidget(parent);
    totalBar_->setObjectName(QStringLiteral("P_TOTAL"));
    auto* h = new QHBoxLayout(totalBar_);
    h->setContentsMargins(6, 3, 6, 3);
    h->addStretch();
    for (const ListDeclaration::Total& t : totals_) {
        h->addWidget(new QLabel(t.caption, totalBar_));
        auto* box = new QLineEdit(totalBar_);
        box->setObjectName(QStringLiteral("E_") + t.field);
        FormRows::readOnlyLook(box);
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(110);
        boxes_.insert(t.field, box);
        h->addWidget(box);
    }
    return totalBar_;
}

void ListWindowCount::show(TMultiTitleRxDBGrid& grid, QLabel& label)
{
    const int n = rows_.isActive() ? rows_.recordCount() : 0;
    grid.setVerticalScrollBarPolicy(n >= 2 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    label.setText(text(n, decl_.rule));
    for (const ListDeclaration::Total& t : totals_) {
        QVariant v;
        try {
            if (n > 0)
                v = rows_.aggregate(t.field);
        } catch (const std::exception&) {
            v.clear();  // a dataset without that sum shows none
        }
        // With no rows aggregate() is not asked and v stays invalid, so the box is blank instead
        // of showing a zero.
        boxes_.value(t.field)->setText(v.isValid() && !v.isNull() ? ValueText::formatNumber(v.toDouble(), t.format) : QString());
    }
}
