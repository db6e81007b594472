/*
 * Supplies the building blocks of a cost statement grid: the window declaration, the column list,
 * the project colours and the cell painter. A declaration starts with the name and total columns
 * only; columns() can be called again with the projects of a run to put one column per project
 * between them. The painter finds a project's colour through the id embedded in the column's field
 * name, so field names and the colour table must agree on that id.
 */
#include "StatementGrid.h"

#include <controls/ScreenContext.h>
#include <data/Rounding.h>
#include <dataset/ClientDataSet.h>
#include <dataset/ValueText.h>
#include <platform/Settings.h>

#include <QHBoxLayout>
#include <QLabel>


namespace StatementGrid {

using namespace Qt::StringLiterals;

// The one name field serves as both key and name. The columns are built from an empty project list
// and without tax, so before a run the grid shows just the name and KEI.
ListWindow::Declaration declaration(const QString& form, const QString& caption, ClientDataSet* dataset,
                                    const QString& nameField, const QString& nameCaption, int nameWidth,
                                    std::function<ConditionDialog*()> conditions)
{
    ListWindow::Declaration d;
    d.form = form;
    d.caption = caption;
    d.menuCaption = caption + u"(&A)"_s;
    d.dataset = dataset;
    d.keyField = nameField;
    d.nameField = nameField;
    d.columns = columns(nameField, nameCaption, nameWidth, {}, false);
    d.actions = ListWindow::Conditions | ListWindow::Excel | ListWindow::Print | ListWindow::Text;
    d.conditionsCaption = u"集計"_s;
    d.conditions = std::move(conditions);
    d.refresh = ListWindow::Refresh::ExecSql;
    d.loadOnce = false;
    d.statusHint = QString();
    // The header labels are given object names because they are created inside this callback and
    // no pointer to them is returned; code that fills them has to find them by name.
    d.gridHeader = [](QWidget* parent) {
        auto* line = new QWidget(parent);
        line->setObjectName(u"P_KIKAN"_s);
        auto* l = new QHBoxLayout(line);
        l->setContentsMargins(6, 2, 6, 2);
        auto* kikan = new QLabel(line);
        kikan->setObjectName(u"L_KIKAN"_s);
        auto* tax = new QLabel(line);
        tax->setObjectName(u"L_TAX"_s);
        l->addWidget(kikan);
        l->addStretch();
        l->addWidget(tax);
        return line;
    };
    return d;
}

// The order is fixed: name, projects in the order given, total. The tax mode picks the field of
// each project column and of the total together, so one grid never mixes tax-inclusive and
// tax-exclusive amounts.
QList<GridColumn> columns(const QString& nameField, const QString& nameCaption, int nameWidth,
                          const QList<costing::StatementProject>& projects, bool taxIncluded)
{
    QList<GridColumn> out;
    GridColumn name;
    name.fieldName = nameField;
    name.caption = nameCaption;
    name.width = nameWidth;
    name.titleAlignment = Qt::AlignHCenter;
    name.readOnly = true;
    out << name;
    for (const costing::StatementProject& p : projects) {
        GridColumn c;
        c.fieldName = taxIncluded ? p.fieldKomi() : p.field();
        // The semicolon separates the two title lines: code 1001 with name ABC gives "1001;ABC".
        c.caption = p.kojiCd + QLatin1Char(';') + p.name;
        c.width = 80;
        c.titleAlignment = Qt::AlignLeft;
        c.alignment = Qt::AlignRight;
        c.readOnly = true;
        out << c;
    }
    GridColumn total;
    total.fieldName = taxIncluded ? QStringLiteral("KEI_KOMI") : QStringLiteral("KEI");
    total.caption = QStringLiteral("合計");
    total.width = 80;
    total.titleAlignment = Qt::AlignHCenter;
    total.alignment = Qt::AlignRight;
    total.readOnly = true;
    out << total;
    return out;
}

// A project left out here has no entry, and the painter then uses the plain window colour. If an
// id occurs twice, the later colour replaces the earlier one.
QHash<QString, QColor> colours(const QList<costing::StatementProject>& projects)
{
    QHash<QString, QColor> out;
    for (const costing::StatementProject& p : projects) {
        bool ok = false;
        // toInt reports failure through ok, which keeps an empty text apart from a genuine 0: "
        // 255 " is accepted after trimming, "" is skipped.
        const int c = p.color.trimmed().toInt(&ok);
        if (ok)
            out.insert(p.kojiId, Colors::toQColor(TColor(c)));
    }
    return out;
}

QString amountText(const QVariant& v, bool wholeYen)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (wholeYen) {
        // The zero test comes after rounding, so a fraction that rounds to zero is left empty too,
        // not shown as 0.
        const Money m = rounding::Roundoff(static_cast<long double>(v.toDouble()));
        return m.raw() == 0 ? QString() : ValueText::formatNumber(m.toDouble(), QStringLiteral(",0"));
    }
    // Zero is shown as 0 in this mode; the optional decimals drop trailing zeros, so 1234.5 reads
    // 1,234.5.
    return ValueText::formatNumber(Money(v.toDouble()).toDouble(), QStringLiteral(",0.####"));
}

// The painting is copied into the handler, but the grid is held by reference and the colours by
// pointer. The colour table must therefore outlive the handler, and refilling it takes effect at
// the next paint; null means no project colours.
void install(TMultiTitleRxDBGrid& grid, Painting painting, const QHash<QString, QColor>* colours)
{
    grid.OnDrawColumnCell = [&grid, painting, colours](int row, const GridColumn& column, GridCellStyle& st) {
        ClientDataSet* ds = grid.dataSet();
        if (!ds || !ds->isActive())
            return;
        const ProgramSettings& s = ScreenContext::settings();
        const QString& f = column.fieldName;
        const Field* field = ds->field(f);
        const bool total = painting.totalRow && painting.totalRow(*ds, row);
        // The order of these cases decides overlaps: the total column keeps the read-only colour
        // even on a subtotal row, and a subtotal row covers the project colours.
        if (f.startsWith(QStringLiteral("KEI")) || total) {
            st.background = Colors::toQColor(s.ReadOnlyColor);
        } else if (painting.subtotalRow && painting.subtotalRow(*ds, row)) {
            st.background = Colors::toQColor(s.GridColor);
        } else if (f.startsWith(QStringLiteral("KOJI"))) {
            // The id is the up to ten characters after the four of "KOJI": KOJI0000000012 gives
            // 0000000012, and a suffix after the tenth character is ignored.
            const QColor c = colours ? colours->value(f.mid(4, 10)) : QColor();
            st.background = c.isValid() ? c : Colors::toQColor(Colors::clWindow);
        } else if (f == painting.nameField) {
            st.background = Colors::toQColor(s.GridColor);
        } else {
            st.background = Colors::toQColor(Colors::clWindow);
        }
        // Darkening comes after the colour is chosen, so a selected cell still shows which kind of
        // row or project it belongs to.
        if (st.selected)
            st.background = st.background.darker(112);
        // Rules: every cell in the active-border colour; the last column, the last row and the rows
        // the statement rules off in the panel-border colour.
        const QColor border = Colors::toQColor(Colors::clActiveBorder);
        const QColor panel = Colors::toQColor(s.PanelBorderColor);
        st.rightLine = f.startsWith(QStringLiteral("KEI")) ? panel : border;
        st.bottomLine = row == ds->viewRowCount() - 1 || (painting.ruledRow && painting.ruledRow(*ds, row)) ? panel : border;
        st.text = Colors::toQColor(Colors::clWindowText);
        // A column without a field in the dataset still gets its background and rules, but no
        // content.
        if (!field)
            return;
        const QVariant v = ds->cellValue(row, field->index());
        if (field->type() == FieldType::Double) {
            if (!total && v.isValid() && !v.isNull() && v.toDouble() < 0)
                st.text = Qt::red;
            st.content = amountText(v, painting.wholeYen);
        } else if (f == painting.nameField && painting.centredName && painting.centredName(*ds, row)) {
            st.alignment = Qt::AlignHCenter;
            st.wordWrap = true;
        }
    };
}

}  // namespace StatementGrid
