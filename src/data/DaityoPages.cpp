/*
 * Builds three in-memory grids from the loaded cost lines (cost by account, cost by vendor,
 * materials) and turns a clicked grid cell back into a filter and caption over those same lines.
 * Each build narrows the shared cost-line dataset, groups its lines by key in memory, and appends
 * one row per group to an indexed grid. A calculation step then reads that grid back in index
 * order and adds subtotals and totals wherever a key changes, so the rows have to be in place
 * before it runs. The month list fixes the amount columns, and a line dated outside it stops the
 * build with an error. SORT_ID holds the kind of each row: it places subtotals under their group,
 * and the drill routines read it to decide which conditions apply.
 */
#include "DaityoPages.h"

#include "DMdb_syukei.h"
#include "DaityoData.h"

#include <dataset/ClientDataSet.h>
#include <dataset/DataSetError.h>
#include <dataset/DisplaySuspender.h>
#include <sql/Query.h>

#include <QHash>
#include <QSet>
#include <tuple>
#include <vector>

using daityo::Drill;
using daityo::Months;

namespace daityo {

QStringList Months::keys() const
{
    // Steps through count months from (sY, sM), rolling month 13 over to January of the next year.
    // With 2023, 11 and a count of 3 the keys are 202311, 202312, 202401. A count of 0 gives an
    // empty list, and the grids then have total columns only.
    QStringList k;
    int y = sY, m = sM;
    for (int i = 0; i < count; ++i) {
        k << QStringLiteral("%1%2").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return k;
}

QString monthTitle(const QString& key)
{
    // Expects a six-digit key: "202401" becomes "2024年01月". monthOfTitle reverses it.
    return key.left(4) + QStringLiteral("年") + key.mid(4, 2) + QStringLiteral("月");
}

QString monthOfTitle(const QString& title)
{
    // The year mark must stand at index 4 and the title needs at least 8 characters, so "2024年01月"
    // gives "202401" and a caption of another shape gives an empty string. Whether the month part
    // consists of digits is not tested.
    const qsizetype y = title.indexOf(QStringLiteral("年"));
    if (y != 4 || title.size() < 8)
        return {};
    return title.left(4) + title.mid(5, 2);
}

QString choiceFilter(const QString& workType, const QString& place)
{
    // Stays empty when neither choice restricts anything, and the callers rely on that: Narrow
    // then leaves filtering off, and and_ drops the empty side. Note that an empty field is tested
    // with "= NULL" in these dataset filters, unlike the IS NULL of the SQL statements below.
    QStringList parts;
    if (workType == AllocatedChoice)
        parts << QStringLiteral("HAIFU_FLG = '配賦'");
    else if (workType == NoWorkTypeChoice)
        parts << QStringLiteral("KOSYU_ID = NULL AND HAIFU_FLG = NULL");
    else if (!workType.isEmpty() && workType != AllChoice)
        parts << QStringLiteral("KOSYU_NAME = ") + quoted(workType);
    if (!place.isEmpty() && place != AllChoice)
        parts << QStringLiteral("NOHINSAKI_NAME = ") + quoted(place);
    return parts.join(QStringLiteral(" AND "));
}

QString choiceCaption(const QString& workType, const QString& place)
{
    QString c;
    if (!workType.isEmpty() && workType != AllChoice)
        c += QStringLiteral("工種：　") + workType + QStringLiteral("　");
    if (!place.isEmpty() && place != AllChoice)
        c += QStringLiteral("納品先：　") + place + QStringLiteral("　");
    return c;
}

}  // namespace daityo

namespace {

// Suffix that ties a with-tax column to its net twin. The totals find the partner of a column X by
// looking up X plus this suffix, so a new amount column in the account or vendor grid needs both
// names.
const QString kKomi = QStringLiteral("_KOMI");
const QString kSummaryId = QStringLiteral("9999999999");
const QString kOwnCompany = QStringLiteral("0000000000");
// Compared with KAMOKU_ID. The vendor page books lines of this account on the own company,
// whichever vendor they name.
const QString kLabour = QStringLiteral("430");
const QString kMaterial = QStringLiteral("410");

Money moneyOrNull(const QVariant& v)
{
    // Keeps an empty amount apart from zero. Callers that need a number add orZero(), the others
    // pass the null on so that the grid cell stays empty.
    if (!v.isValid() || v.isNull())
        return Money::null();
    return Money(v.toDouble());
}

QVariant cell(Money m)
{
    // The way back from moneyOrNull: a null amount becomes an invalid QVariant, which
    // Shape::append skips, leaving the field empty.
    return m.isNull() ? QVariant() : QVariant(m.toDouble());
}

// One row as values by field index.
using Values = QVector<QVariant>;

// Resolves the field names of one open dataset to indexes once, so that rows can be handled as
// plain value vectors. The indexes are taken in the constructor, so a Shape must be created after
// the fields are defined and is useless once they are redefined.
struct Shape {
    ClientDataSet& ds;
    std::vector<int> nums;  // double fields, in field order
    QHash<QString, int> at;
    explicit Shape(ClientDataSet& d) : ds(d)
    {
        for (Field* f : ds.fields()) {
            at.insert(f->name(), f->index());
            if (f->type() == FieldType::Double || f->type() == FieldType::Money)
                nums.push_back(f->index());
        }
    }
    // Throws for an unknown name instead of returning a default, since a wrong index would
    // silently put an amount into another column.
    int operator[](const QString& name) const
    {
        const auto it = at.constFind(name);
        if (it == at.constEnd())
            throw DataSetError(QStringLiteral("フィールド %1 がありません。").arg(name), name);
        return *it;
    }
    Values blank() const { return Values(int(ds.fields().size())); }
    // The visible rows in view order.
    std::vector<Values> rows() const
    {
        // Copies the visible rows in index order into memory. The calculation steps walk this
        // copy, so rows they append later cannot disturb the scan.
        std::vector<Values> out;
        const int n = ds.viewRowCount(), w = int(ds.fields().size());
        out.reserve(size_t(n));
        for (int r = 0; r < n; ++r) {
            Values v(w);
            for (int i = 0; i < w; ++i)
                v[i] = ds.cellValue(r, i);
            out.push_back(std::move(v));
        }
        return out;
    }
    void append(const Values& v) const
    {
        // Writes only the valid values, so columns that the caller left untouched in a blank() row
        // stay null in the dataset. The index decides where the posted row appears, not the order
        // of the calls.
        ds.append();
        for (int i = 0; i < v.size(); ++i)
            if (v[i].isValid())
                ds.fields()[size_t(i)]->setValue(v[i]);
        ds.post();
    }
};

QString text(const Values& v, int i)
{
    return v[i].toString();
}

// Sums of the double fields, by position in Shape::nums.
struct Sums {
    std::vector<Money> s;
    explicit Sums(size_t n = 0) : s(n, Money::zero()) {}
    void add(const Shape& sh, const Values& v)
    {
        // An empty amount counts as zero here, so a sum is never null, even over rows that have no
        // amounts at all.
        for (size_t i = 0; i < sh.nums.size(); ++i)
            s[i] += moneyOrNull(v[sh.nums[i]]).orZero();
    }
    void clear() { std::fill(s.begin(), s.end(), Money::zero()); }
    void put(const Shape& sh, Values& v) const
    {
        // Overwrites each summed column of the row, with 0 where nothing was added. Anything that
        // must stay empty or differ from the plain sum has to be set after this call.
        for (size_t i = 0; i < sh.nums.size(); ++i)
            v[sh.nums[i]] = s[i].toDouble();
    }
};

void openInMemory(ClientDataSet& ds, const QList<std::pair<QString, FieldType>>& fields, const QString& numberFormat,
                  const QString& index)
{
    // The month columns change from run to run, so the layout is rebuilt each time. Filter and
    // index go first because they may name columns of the previous layout, and the new index is
    // set only once the dataset exists with its new fields.
    ds.close();
    ds.setFilter(QString());
    ds.setFiltered(false);
    ds.setIndexFieldNames(QString());
    ds.clearFieldDefs();
    for (const auto& [name, type] : fields) {
        FieldDef d = FieldDef::inMemory(name, type, type == FieldType::Text ? 400 : 0);
        if (type == FieldType::Double)
            d.displayFormat = numberFormat;
        ds.addField(d);
    }
    ds.createDataSet();
    ds.setIndexFieldNames(index);
}

int monthIndex(const Months& m, const QVariant& date)
{
    // Counts months from the start of the period: with a start of 2023/11, a date in 2024/02 gives
    // 12 + (2 - 11) = 3, the fourth month column. A missing date or one outside the period throws,
    // as leaving the line out would make the grid disagree with the cost detail.
    const QDate d = date.toDateTime().date().isValid() ? date.toDateTime().date() : date.toDate();
    const int i = (d.year() - m.sY) * 12 + (d.month() - m.sM);
    if (!d.isValid() || i < 0 || i >= m.count)
        throw DataSetError(QStringLiteral("集計月 %1 の列がありません。").arg(d.toString(QStringLiteral("yyyy/MM"))));
    return i;
}

// Narrows the cost lines for a build and lets them go afterwards, also after an error.
struct Narrow {
    // Sets one filter for the lifetime of the object. It does not remember an earlier filter: on
    // destruction the dataset is left unfiltered and on its first row. Since hold is a member, it
    // is released only after the destructor body, so the reset still happens under it.
    ClientDataSet& ds;
    DisplaySuspender hold;
    Narrow(ClientDataSet& d, const QString& filter) : ds(d), hold(d)
    {
        ds.setFilter(filter);
        ds.setFiltered(!filter.isEmpty());
    }
    ~Narrow()
    {
        // A destructor may run while another exception is unwinding, and a second one leaving it
        // would end the program, so errors of the reset are swallowed.
        try {
            ds.setFiltered(false);
            ds.setFilter(QString());
            ds.first();
        } catch (...) {
        }
    }
};

QString and_(const QString& a, const QString& b)
{
    // Avoids a dangling AND when one side has no condition; with both sides empty the result is
    // empty too.
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral(" AND ") + b;
}

// " AND SYUKEI_DATE …" of a "yyyymm" month, with its caption part.
void period(const QString& key, QString& filter, QString& caption)
{
    // Appends to the filter with a leading AND, so the caller's filter must already hold a
    // condition. "202402" gives 2024/02/01 to 2024/02/29, the last day being the first plus 28. An
    // unusable key leaves both filter and caption unchanged.
    const QDate s(key.left(4).toInt(), key.mid(4, 2).toInt(), 1);
    if (!s.isValid())
        return;
    const QString S = s.toString(QStringLiteral("yyyy/MM/dd"));
    const QString E = s.addDays(s.daysInMonth() - 1).toString(QStringLiteral("yyyy/MM/dd"));
    filter += QStringLiteral(" AND SYUKEI_DATE >= '") + S + QStringLiteral("' AND SYUKEI_DATE <= '") + E + QStringLiteral("'");
    caption += QStringLiteral("期間：　") + S + QStringLiteral("～") + E;
}

// The month of an amount column "GENKAyyyymm[_KOMI]", "SUyyyymm", "JYURYOyyyymm"; empty for others.
QString monthOfField(const QString& field, const QString& prefix)
{
    // "GENKA202404_KOMI" loses prefix and suffix and gives "202404". The total columns "GENKA" and
    // "GENKA_KOMI" leave nothing behind and therefore give an empty month, which the drills take
    // as no restriction to a period.
    if (!field.startsWith(prefix))
        return {};
    QString rest = field.mid(prefix.size());
    if (rest.endsWith(kKomi))
        rest.chop(kKomi.size());
    if (rest.size() != 6)
        return {};
    for (QChar c : rest)
        if (!c.isDigit())
            return {};
    return rest;
}

QString str(const ClientDataSet& ds, const QString& f)
{
    return ds.fieldByName(f).asString();
}

}  // namespace

TDaityoPages::TDaityoPages(sql::Connection* conn, QObject* parent) : QObject(parent), conn_(conn)
{
    CDS_KAMOKU_GENKA = make(QStringLiteral("CDS_KAMOKU_GENKA"));
    CDS_GYOSYA_GENKA = make(QStringLiteral("CDS_GYOSYA_GENKA"));
    CDS_ZAIRYO = make(QStringLiteral("CDS_ZAIRYO"));
}

TDaityoPages::~TDaityoPages() = default;

TDaityoPages& TDaityoPages::of(TDM_db_syukei& syukei)
{
    // Looks among the direct children of the totals module and creates the pages only when none is
    // found. The module becomes the parent and deletes them with itself, so callers must not keep
    // the reference longer than the module.
    if (auto* d = syukei.findChild<TDaityoPages*>(QString(), Qt::FindDirectChildrenOnly))
        return *d;
    return *new TDaityoPages(syukei.CDS_TMP->connection(), &syukei);
}

ClientDataSet* TDaityoPages::make(const QString& name)
{
    auto* ds = new ClientDataSet(conn_, this);
    ds->setObjectName(name);
    return ds;
}

void TDaityoPages::DATASET_CLOSE()
{
    for (ClientDataSet* ds : {CDS_KAMOKU_GENKA, CDS_GYOSYA_GENKA, CDS_ZAIRYO}) {
        ds->setFiltered(false);
        ds->setFilter(QString());
        ds->close();
    }
}

// ============================================================== cost by account

void TDaityoPages::KAMOKU_GENKA_OPEN(ClientDataSet& meisai, ClientDataSet* kosyuGenka, const Months& months,
                                     const AccountChoice& choice)
{
    // Makes one pass over the cost lines and groups them by account and sub-account, and at item
    // level by line item as well. This flag steers the key depth, the index, the copied columns
    // and later the subtotals, which have to agree with each other.
    const bool item = choice.level == daityo::LevelItem;
    ClientDataSet& ds = *CDS_KAMOKU_GENKA;
    QList<std::pair<QString, FieldType>> fields{{QStringLiteral("SORT_ID"), FieldType::Int32}};
    for (const char* f : {"KAMOKU_ID", "KAMOKU_NAME", "HOJO_KAMOKU_ID", "HOJO_KAMOKU_CD", "HOJO_KAMOKU_NAME", "SAIMOKU_ID",
                          "SAIMOKU_CD", "SAIMOKU_NAME", "ZAI_ID", "ZAI_CD", "ZAI_NAME", "HIN_ID", "HIN_CD", "HIN_NAME",
                          "TAX_ID"})
        fields.append({QString::fromLatin1(f), FieldType::Text});
    const QStringList keys = months.keys();
    // Net and with-tax column alternate month by month, and the two total columns come last. The
    // remaining-budget row depends on this order, because it carries a running balance from one
    // column to the next.
    for (const QString& k : keys) {
        fields.append({QStringLiteral("GENKA") + k, FieldType::Double});
        fields.append({QStringLiteral("GENKA") + k + kKomi, FieldType::Double});
    }
    fields.append({QStringLiteral("GENKA"), FieldType::Double});
    fields.append({QStringLiteral("GENKA_KOMI"), FieldType::Double});
    // SORT_ID stands at a different place per level. At item level it follows the sub-account
    // code, so a sub-account subtotal (3) lands below its own items (0). At the other level it
    // follows the account directly, so the account subtotal (4) lands below all of its
    // sub-accounts.
    openInMemory(ds, fields, QStringLiteral(",0"),
                 item ? QStringLiteral("KAMOKU_ID;HOJO_KAMOKU_CD;SORT_ID;SAIMOKU_CD")
                      : QStringLiteral("KAMOKU_ID;SORT_ID;HOJO_KAMOKU_CD"));

    // The budget of the choice and whether the budget row shows.
    bool all = true;
    // The budget is the with-tax figure of the chosen work type, or of the with-tax total row when
    // nothing is chosen, both read from the work-type grid by name. If that grid is closed or the
    // name is not found, the budget counts as zero and the row still shows.
    Money budget = Money::zero();
    auto budgetOf = [&](const QString& name) {
        if (!kosyuGenka || !kosyuGenka->isActive())
            return Money::zero();
        return moneyOrNull(kosyuGenka->lookup(QStringLiteral("KOSYU_NAME"), {name}, QStringLiteral("YOSAN_KOMI"))).orZero();
    };
    // Allocated lines and lines without a work type have no row of their own to compare with, so
    // the budget row is dropped for them.
    if (choice.workType == daityo::AllChoice || choice.workType.isEmpty())
        budget = budgetOf(QStringLiteral("税　込　合　計"));
    else if (choice.workType == daityo::AllocatedChoice || choice.workType == daityo::NoWorkTypeChoice)
        all = false;
    else
        budget = budgetOf(choice.workType);
    // With one delivery place chosen, the costs are only part of what the budget covers, and a
    // balance would mislead.
    if (!choice.place.isEmpty() && choice.place != daityo::AllChoice)
        all = false;

    const Shape sh(ds);
    struct Row {
        Values v;
        std::vector<Money> cells;  // per month net, gross; then GENKA, GENKA_KOMI
        std::vector<bool> set;
    };
    std::vector<Row> rows;
    QHash<QString, size_t> found;
    // Two cells per month plus the two totals: 3 months give 8 cells, 0 to 5 for the months, 6 for
    // the net total and 7 for the with-tax total.
    const size_t width = size_t(keys.size()) * 2 + 2;
    {
        // This block limits the narrowing: when it ends, normally or through an exception, the
        // cost lines are unfiltered again for their other users.
        DisplaySuspender holdResult(ds);
        Narrow narrow(meisai, daityo::choiceFilter(choice.workType, choice.place));
        Field& fDate = meisai.fieldByName(QStringLiteral("SYUKEI_DATE"));
        Field& fKamoku = meisai.fieldByName(QStringLiteral("KAMOKU_ID"));
        Field& fHojo = meisai.fieldByName(QStringLiteral("HOJO_KAMOKU_ID"));
        Field& fSaimoku = meisai.fieldByName(QStringLiteral("SAIMOKU_ID"));
        Field& fNet = meisai.fieldByName(QStringLiteral("KINGAKU"));
        Field& fGross = meisai.fieldByName(QStringLiteral("KINGAKU_KOMI"));
        for (meisai.first(); !meisai.eof(); meisai.next()) {
            const size_t mi = size_t(monthIndex(months, fDate.value()));
            const QString kamoku = fKamoku.asString(), hojo = fHojo.asString();
            const QString saimoku = item ? fSaimoku.asString() : QString();
            // The separator keeps neighbouring ids apart; without it "1" + "23" and "12" + "3"
            // would fall into the same group.
            const QString key = kamoku + QChar(0x1f) + hojo + QChar(0x1f) + saimoku;
            const Money net = moneyOrNull(fNet.value()), gross = moneyOrNull(fGross.value());
            const auto it = found.constFind(key);
            if (it != found.constEnd()) {
                Row& r = rows[*it];
                // Each line goes into four cells: net and with-tax of its month, and the same pair
                // in the totals. A line of the second month (mi = 1) in a three-month run touches
                // cells 2, 3, 6 and 7.
                for (auto [i, m] : {std::pair{mi * 2, net}, std::pair{mi * 2 + 1, gross},
                                    std::pair{width - 2, net}, std::pair{width - 1, gross}}) {
                    r.cells[i] = r.cells[i].orZero() + m.orZero();
                    r.set[i] = true;
                }
                continue;
            }
            Row r{sh.blank(), std::vector<Money>(width, Money::null()), std::vector<bool>(width, false)};
            r.v[sh[QStringLiteral("SORT_ID")]] = 0;
            QStringList copied{QStringLiteral("KAMOKU_ID"), QStringLiteral("KAMOKU_NAME"), QStringLiteral("HOJO_KAMOKU_ID"),
                               QStringLiteral("HOJO_KAMOKU_CD"), QStringLiteral("HOJO_KAMOKU_NAME")};
            if (item)
                copied << QStringLiteral("SAIMOKU_ID") << QStringLiteral("SAIMOKU_CD") << QStringLiteral("SAIMOKU_NAME")
                       << QStringLiteral("TAX_ID");
            // Names, codes and tax id are taken from the first line of the group; later lines only
            // add amounts.
            for (const QString& f : copied)
                r.v[sh[f]] = meisai.fieldByName(f).value();
            // The first line's amounts are stored as they are, so a group whose only line has no
            // amount shows empty cells rather than 0. From the second line on, a null is added as
            // zero.
            for (auto [i, m] : {std::pair{mi * 2, net}, std::pair{mi * 2 + 1, gross}, std::pair{width - 2, net},
                                std::pair{width - 1, gross}}) {
                r.cells[i] = m;
                r.set[i] = true;
            }
            found.insert(key, rows.size());
            rows.push_back(std::move(r));
        }
        // Built in the same order as Row::cells, so that cell i belongs to field cellFields[i]. A
        // change of the cell layout has to be made in both.
        std::vector<int> cellFields;
        for (const QString& k : keys) {
            cellFields.push_back(sh[QStringLiteral("GENKA") + k]);
            cellFields.push_back(sh[QStringLiteral("GENKA") + k + kKomi]);
        }
        cellFields.push_back(sh[QStringLiteral("GENKA")]);
        cellFields.push_back(sh[QStringLiteral("GENKA_KOMI")]);
        for (Row& r : rows) {
            for (size_t i = 0; i < width; ++i)
                if (r.set[i])
                    r.v[cellFields[i]] = cell(r.cells[i]);
            sh.append(r.v);
        }
        // Has to follow the appends: the subtotals are found by comparing neighbouring rows in
        // index order, which exists only once the rows are in the dataset.
        CALC_KAMOKU_GENKA(ds, choice.nuki, all, choice.level, budget);
    }
    ds.first();
}

// Walks the sorted rows once with three running sums: S for the sub-account, A for the account and
// T for the whole table. The new rows are collected and appended at the end. With NUKI_FLG the net
// total and tax rows come before the with-tax total; ALL_FLG adds the remaining budget.
void TDaityoPages::CALC_KAMOKU_GENKA(ClientDataSet& ds, bool NUKI_FLG, bool ALL_FLG, const QString& LEVEL, Money YOSAN_KOMI)
{
    const Shape sh(ds);
    const bool item = LEVEL == daityo::LevelItem;
    const int sortId = sh[QStringLiteral("SORT_ID")];
    const int kamoku = sh[QStringLiteral("KAMOKU_ID")], kamokuName = sh[QStringLiteral("KAMOKU_NAME")];
    const int hojo = sh[QStringLiteral("HOJO_KAMOKU_ID")], hojoCd = sh[QStringLiteral("HOJO_KAMOKU_CD")];
    const int hojoName = sh[QStringLiteral("HOJO_KAMOKU_NAME")];
    const int saimoku = sh[QStringLiteral("SAIMOKU_ID")], saimokuCd = sh[QStringLiteral("SAIMOKU_CD")];
    const int saimokuName = sh[QStringLiteral("SAIMOKU_NAME")];
    const int zai = sh[QStringLiteral("ZAI_ID")], hin = sh[QStringLiteral("HIN_ID")];
    const int nameColumn = item ? saimokuName : hojoName;

    const std::vector<Values> data = sh.rows();
    Sums S(sh.nums.size()), A(sh.nums.size()), T(sh.nums.size());
    std::vector<Values> added;
    Values prev = data.empty() ? sh.blank() : data.front();

    // Closes a sub-account from prev, the last row of the group. Because it carries that row's
    // keys with SORT_ID 3, the index puts it directly below the items it sums. S is cleared for
    // the next group.
    auto subAccount = [&] {
        Values v = sh.blank();
        for (int f : {kamoku, hojo, saimoku, hojoCd, saimokuCd, zai, hin})
            v[f] = prev[f];
        v[sortId] = 3;
        v[hojoName] = prev[hojoName];
        v[saimokuName] = QStringLiteral("【") + text(prev, hojoName) + QStringLiteral("　計】");
        S.put(sh, v);
        added.push_back(v);
        S.clear();
    };
    // Closes an account. At item level the last row's sub-account code goes along, and SORT_ID 4
    // then ranks it below that sub-account's own subtotal (3). At the other level SORT_ID comes
    // before the code in the index, so 4 alone is enough.
    auto account = [&] {
        Values v = sh.blank();
        v[sortId] = 4;
        if (item) {
            for (int f : {kamoku, hojo, saimoku, hojoCd, saimokuCd, zai, hin})
                v[f] = prev[f];
            v[kamokuName] = prev[kamokuName];
            v[saimokuName] = text(prev, kamokuName) + QStringLiteral("　計");
        } else {
            for (int f : {kamoku, hojo, hojoCd, kamokuName})
                v[f] = prev[f];
            v[hojoName] = text(prev, kamokuName) + QStringLiteral("　計");
        }
        A.put(sh, v);
        added.push_back(v);
        A.clear();
    };

    for (const Values& row : data) {
        if (item) {
            const bool hojoChanged = text(row, hojo) != text(prev, hojo);
            // Both subtotals take keys and names from prev, so prev may move to the new row only
            // after they are made. At item level it moves whenever the sub-account or item
            // changes.
            if (hojoChanged || text(row, saimoku) != text(prev, saimoku)) {
                if (hojoChanged)
                    subAccount();
                if (text(row, kamoku) != text(prev, kamoku))
                    account();
                prev = row;
            }
        } else if (text(row, kamoku) != text(prev, kamoku)) {
            // The account subtotal keeps the keys of its group's first row.
            account();
            prev = row;
        }
        // Added after the checks above, so the row that opens a new group does not slip into the
        // subtotal of the one before.
        S.add(sh, row);
        A.add(sh, row);
        T.add(sh, row);
    }
    // The loop closes a group only when the next one starts, so the last one is closed here. An
    // empty table gets no subtotals, but still gets its total rows.
    if (!data.empty()) {
        if (item)
            subAccount();
        account();
    }

    // The total rows carry the last group's keys, so they sort after it, and its names.
    auto total = [&](int kind, const QString& label) {
        Values v = sh.blank();
        for (int f : {kamoku, hojo, saimoku, hojoCd, saimokuCd, zai, hin, kamokuName, hojoName, saimokuName})
            v[f] = prev[f];
        v[sortId] = kind;
        v[nameColumn] = label;
        return v;
    };
    // Each double field's twin: X with X_KOMI.
    QHash<int, size_t> pos;
    for (size_t i = 0; i < sh.nums.size(); ++i)
        pos.insert(sh.nums[i], i);
    auto isKomi = [&](size_t i) { return ds.fields()[size_t(sh.nums[i])]->name().endsWith(kKomi); };
    // Maps a net column to the sum of its with-tax twin. A net column without such a twin throws
    // through the Shape lookup.
    auto komiOf = [&](size_t i) {
        return pos.value(sh[ds.fields()[size_t(sh.nums[i])]->name() + kKomi]);
    };
    if (NUKI_FLG) {
        Values month = total(5, QStringLiteral("月　 　　　計"));
        T.put(sh, month);
        added.push_back(month);
        Values tax = total(6, QStringLiteral("消　 費　 税"));
        // The net columns show the difference, the with-tax columns keep the with-tax sum. With a
        // net total of 1000 and 1100 with tax, this row shows 100 under GENKA and 1100 under
        // GENKA_KOMI.
        for (size_t i = 0; i < sh.nums.size(); ++i)
            tax[sh.nums[i]] = (isKomi(i) ? T.s[i] : T.s[komiOf(i)] - T.s[i]).toDouble();
        added.push_back(tax);
    }
    Values gross = total(7, QStringLiteral("税　込　月　計"));
    // Both columns of a pair receive the with-tax sum, so the row reads the same whether the net
    // or the with-tax columns are displayed.
    for (size_t i = 0; i < sh.nums.size(); ++i)
        gross[sh.nums[i]] = (isKomi(i) ? T.s[i] : T.s[komiOf(i)]).toDouble();
    added.push_back(gross);
    if (ALL_FLG) {
        Values left = total(8, QStringLiteral("実行予算残高"));
        // A running balance against the with-tax budget. With a budget of 1000 and monthly costs
        // of 300 and 200 including tax, the months show 700 and 500. The net columns are reduced
        // by the with-tax cost as well, so both columns of a month agree.
        Money r = YOSAN_KOMI.orZero(), rK = YOSAN_KOMI.orZero();
        for (size_t i = 0; i < sh.nums.size(); ++i) {
            const QString& name = ds.fields()[size_t(sh.nums[i])]->name();
            if (isKomi(i)) {
                // The total columns already contain the months; subtracting them too would count
                // each cost twice. They simply repeat the balance after the last month.
                if (name != QStringLiteral("GENKA_KOMI"))
                    rK -= T.s[i];
                left[sh.nums[i]] = rK.toDouble();
            } else {
                if (name != QStringLiteral("GENKA"))
                    r -= T.s[komiOf(i)];
                left[sh.nums[i]] = r.toDouble();
            }
        }
        added.push_back(left);
    }
    DisplaySuspender hold(ds);
    for (const Values& v : added)
        sh.append(v);
}

std::optional<Drill> TDaityoPages::kamokuDrill(const ClientDataSet& ds, const QString& field, const AccountChoice& choice)
{
    // Name columns and the remaining-budget row stand for no set of cost lines, so there is
    // nothing to open. The total rows 5 to 7 do open, with the page's choice and, in a month
    // column, that month.
    if (!ds.isActive() || ds.isEmpty() || field.isEmpty() || field == QStringLiteral("SAIMOKU_NAME") ||
        field == QStringLiteral("HOJO_KAMOKU_NAME"))
        return std::nullopt;
    const int sortId = ds.fieldByName(QStringLiteral("SORT_ID")).asInt();
    if (sortId == 8)
        return std::nullopt;
    Drill d;
    // The leading condition makes sure the filter is never empty, since the parts added below
    // begin with AND.
    d.filter = and_(QStringLiteral("SORT_ID >= 0"), daityo::choiceFilter(choice.workType, choice.place));
    d.caption = daityo::choiceCaption(choice.workType, choice.place);
    // A row selects its own lines only: a line item used under several sub-accounts or accounts
    // keeps its other rows' lines out, so the lines add up to the figure.
    auto by = [&](const QString& idField, const QString& label, const QString& name) {
        // Widens the condition with the depth of the row: an account row tests one id, a
        // sub-account row two and an item row three. This mirrors the grouping key of
        // KAMOKU_GENKA_OPEN and has to change with it.
        QStringList ids{QStringLiteral("KAMOKU_ID")};
        if (idField != QStringLiteral("KAMOKU_ID"))
            ids << QStringLiteral("HOJO_KAMOKU_ID");
        if (idField == QStringLiteral("SAIMOKU_ID"))
            ids << QStringLiteral("SAIMOKU_ID");
        for (const QString& f : ids)
            d.filter += QStringLiteral(" AND ") + f + QStringLiteral(" = ") + daityo::quoted(str(ds, f));
        d.caption += label + QStringLiteral("：　") + name + QStringLiteral("　");
    };
    // SORT_ID tells what the row sums: 0 is a data row, an item or a sub-account depending on the
    // level, 3 a sub-account subtotal and 4 an account subtotal.
    if (sortId < 5) {
        if (choice.level == daityo::LevelItem) {
            if (sortId == 0)
                by(QStringLiteral("SAIMOKU_ID"), QStringLiteral("摘要"), str(ds, QStringLiteral("SAIMOKU_NAME")));
            else if (sortId == 3)
                by(QStringLiteral("HOJO_KAMOKU_ID"), QStringLiteral("補助科目"), str(ds, QStringLiteral("HOJO_KAMOKU_NAME")));
            else if (sortId == 4)
                by(QStringLiteral("KAMOKU_ID"), QStringLiteral("科目"), str(ds, QStringLiteral("KAMOKU_NAME")));
        } else {
            if (sortId == 0)
                by(QStringLiteral("HOJO_KAMOKU_ID"), QStringLiteral("補助科目"), str(ds, QStringLiteral("HOJO_KAMOKU_NAME")));
            else if (sortId == 4)
                by(QStringLiteral("KAMOKU_ID"), QStringLiteral("科目"), str(ds, QStringLiteral("KAMOKU_NAME")));
        }
    }
    const QString m = monthOfField(field, QStringLiteral("GENKA"));
    if (!m.isEmpty())
        period(m, d.filter, d.caption);
    return d;
}

// ============================================================== cost by vendor

namespace {
// Sorts after every vendor code of its account.
QString noVendor()
{
    return daityo::highCode().left(3) + QStringLiteral("0000");
}
const QString kNoVendorName = QStringLiteral("（未指定）");

// The vendor page's rows while they are built: a row per vendor and account, each with its month
// cells (without and with tax, then the totals) and budgets.
class VendorRows {
public:
    struct Row {
        Values v;
        std::vector<Money> cells;
        Money yosan = Money::null(), yosanKomi = Money::null();
    };
    // Keeps a reference to the Shape, which must outlive this object. The width has to match the
    // month columns, two per month plus the two totals.
    VendorRows(const Shape& sh, size_t width)
        : sh_(sh), width_(width), fId_(sh[QStringLiteral("GYOSYA_ID")]), fCd_(sh[QStringLiteral("GYOSYA_CD")]),
          fName_(sh[QStringLiteral("GYOSYA_NAME_S")]), fKamoku_(sh[QStringLiteral("KAMOKU_ID")]),
          fKamokuName_(sh[QStringLiteral("KAMOKU_NAME")]), fSort_(sh[QStringLiteral("SORT_ID")])
    {
    }
    size_t width() const { return width_; }
    static QString key(const QString& id, const QString& kamoku) { return id + QChar(0x1f) + kamoku; }
    bool has(const QString& id, const QString& kamoku) const { return found_.contains(key(id, kamoku)); }
    // Finds or creates the row of a vendor and account. An existing row keeps the code and names
    // it was created with. The returned reference holds only until the next new row, because the
    // vector may move its elements when it grows.
    Row& rowOf(const QString& id, const QString& cd, const QString& name, const QString& kamoku, const QString& kamokuName)
    {
        const auto it = found_.constFind(key(id, kamoku));
        if (it != found_.constEnd())
            return rows_[*it];
        Row r{sh_.blank(), std::vector<Money>(width_, Money::null())};
        r.v[fSort_] = 0;
        r.v[fId_] = id;
        r.v[fCd_] = cd;
        r.v[fName_] = name;
        r.v[fKamoku_] = kamoku;
        r.v[fKamokuName_] = kamokuName;
        found_.insert(key(id, kamoku), rows_.size());
        rows_.push_back(std::move(r));
        return rows_.back();
    }
    std::vector<Row>& rows() { return rows_; }

private:
    const Shape& sh_;
    size_t width_;
    int fId_, fCd_, fName_, fKamoku_, fKamokuName_, fSort_;
    std::vector<Row> rows_;
    QHash<QString, size_t> found_;
};

void defineVendorCost(ClientDataSet& ds, const QStringList& months)
{
    QList<std::pair<QString, FieldType>> fields;
    for (const char* f : {"GYOSYA_ID", "GYOSYA_CD", "GYOSYA_NAME_S", "KAMOKU_ID", "KAMOKU_NAME"})
        fields.append({QString::fromLatin1(f), FieldType::Text});
    fields.append({QStringLiteral("SORT_ID"), FieldType::Int32});
    fields.append({QStringLiteral("YOSAN"), FieldType::Double});
    fields.append({QStringLiteral("YOSAN_KOMI"), FieldType::Double});
    for (const QString& k : months) {
        fields.append({QStringLiteral("GENKA") + k, FieldType::Double});
        fields.append({QStringLiteral("GENKA") + k + kKomi, FieldType::Double});
    }
    for (const char* f : {"GENKA", "GENKA_KOMI", "YOSAN_ZAN", "YOSAN_ZAN_KOMI", "YOSAN_HI", "YOSAN_HI_KOMI"})
        fields.append({QString::fromLatin1(f), FieldType::Double});
    // The account comes first, then SORT_ID, so an account's subtotal follows its vendors. The
    // table totals cannot rely on SORT_ID alone and need an account key that sorts last.
    openInMemory(ds, fields, QStringLiteral(",0"), QStringLiteral("KAMOKU_ID;SORT_ID;GYOSYA_CD"));
    // The ratios are stored already multiplied by 100, so they need a format of their own in place
    // of the whole-number format of the amounts.
    for (const char* f : {"YOSAN_HI", "YOSAN_HI_KOMI"})
        ds.fieldByName(QString::fromLatin1(f)).setDisplayFormat(QStringLiteral(",0.0 %"));
}

// The own company carries the labour row: its code and name.
std::pair<QString, QString> ownCompany(sql::Connection& conn)
{
    // Tells two cases apart: if the own company has no record, code and name come back empty,
    // while a failed query falls back to fixed values so that the page can still be built.
    try {
        sql::Query q(conn, QStringLiteral("SELECT GYOSYA_CD, GYOSYA_NAME_S FROM T_GYOSYA WHERE GYOSYA_ID = :ID"));
        q.setReadOnly(true);
        q.setParam(QStringLiteral("ID"), kOwnCompany);
        q.open();
        if (q.next())
            return {q.value(0).toString(), q.value(1).toString()};
        return {};
    } catch (...) {
        return {QStringLiteral("0"), QStringLiteral("自社")};
    }
}

// The cost lines of the work-type choice by vendor, account and month: labour on the own company,
// lines without a vendor on one row of their own.
void addVendorCost(VendorRows& rows, ClientDataSet& meisai, const Months& months, const QString& workType,
                   const std::pair<QString, QString>& own)
{
    // Only the work type narrows this page. The delivery place is passed as empty, so lines of any
    // place are included.
    Narrow narrow(meisai, daityo::choiceFilter(workType, QString()));
    Field& fDate = meisai.fieldByName(QStringLiteral("SYUKEI_DATE"));
    Field& mKamoku = meisai.fieldByName(QStringLiteral("KAMOKU_ID"));
    Field& mKamokuName = meisai.fieldByName(QStringLiteral("KAMOKU_NAME"));
    Field& mId = meisai.fieldByName(QStringLiteral("GYOSYA_ID"));
    Field& mCd = meisai.fieldByName(QStringLiteral("GYOSYA_CD"));
    Field& mName = meisai.fieldByName(QStringLiteral("GYOSYA_NAME_S"));
    Field& fNet = meisai.fieldByName(QStringLiteral("KINGAKU"));
    Field& fGross = meisai.fieldByName(QStringLiteral("KINGAKU_KOMI"));
    const size_t width = rows.width();
    for (meisai.first(); !meisai.eof(); meisai.next()) {
        const size_t mi = size_t(monthIndex(months, fDate.value()));
        const QString kamoku = mKamoku.asString();
        QString id, cd, name;
        // The account is tested before the vendor, so labour goes to the own company even when the
        // line names a vendor or none at all. gyosyaDrill repeats this rule when it selects the
        // lines again.
        if (kamoku == kLabour) {
            id = kOwnCompany;
            std::tie(cd, name) = own;
        } else if (mCd.asString().isEmpty()) {
            id = cd = noVendor();
            name = kNoVendorName;
        } else {
            id = mId.asString();
            cd = mCd.asString();
            name = mName.asString();
        }
        // Has to be asked before rowOf, which creates the missing row and would make the answer
        // false every time.
        const bool fresh = !rows.has(id, kamoku);
        VendorRows::Row& r = rows.rowOf(id, cd, name, kamoku, mKamokuName.asString());
        const Money net = moneyOrNull(fNet.value()), gross = moneyOrNull(fGross.value());
        for (auto [i, m] : {std::pair{mi * 2, net}, std::pair{mi * 2 + 1, gross}, std::pair{width - 2, net},
                            std::pair{width - 1, gross}})
            r.cells[i] = fresh && r.cells[i].isNull() ? m : r.cells[i].orZero() + m.orZero();
    }
}

// The budgets, every one of them: a vendor or account missing from its master does not hide it.
void addVendorBudgets(VendorRows& rows, sql::Connection& conn, ClientDataSet* kosyuGenka, const QString& kojiId,
                      const QString& workType)
{
    QString kosyuCondition;
    QString kosyuId;
    // Both choices take the budgets entered without a work type, since neither names a work type
    // that a budget could belong to.
    if (workType == daityo::AllocatedChoice || workType == daityo::NoWorkTypeChoice) {
        kosyuCondition = QStringLiteral(" AND Y.KOSYU_ID IS NULL");
    } else if (!workType.isEmpty() && workType != daityo::AllChoice) {
        kosyuCondition = QStringLiteral(" AND Y.KOSYU_ID = :KOSYU_ID");
        // The choice holds the displayed name while the budgets are keyed by id, so the work-type
        // grid translates one into the other.
        if (kosyuGenka && kosyuGenka->isActive())
            kosyuId = kosyuGenka->lookup(QStringLiteral("KOSYU_NAME"), {workType}, QStringLiteral("KOSYU_ID")).toString();
    }
    // Sums the budgets per vendor and account. The outer joins keep budgets whose vendor or
    // account has no master record, and MAX merely picks the one name of each group, as the names
    // are not grouped. The work-type condition goes in before GROUP BY.
    sql::Query q(conn, QStringLiteral("SELECT Y.GYOSYA_ID, Y.KAMOKU_ID, MAX(K.KAMOKU_NAME), MAX(G.GYOSYA_CD),"
                                      " MAX(G.GYOSYA_NAME_S), SUM(Y.YOSAN), SUM(Y.YOSAN_KOMI)"
                                      " FROM T_KOSYU_YOSAN Y LEFT JOIN T_GYOSYA G ON G.GYOSYA_ID = Y.GYOSYA_ID"
                                      " LEFT JOIN T_KAMOKU K ON K.KAMOKU_ID = Y.KAMOKU_ID"
                                      " WHERE Y.KOJI_ID = :KOJI_ID")
                           + kosyuCondition + QStringLiteral(" GROUP BY Y.GYOSYA_ID, Y.KAMOKU_ID ORDER BY 2, 1"));
    q.setReadOnly(true);
    q.setParam(QStringLiteral("KOJI_ID"), kojiId);
    if (kosyuCondition.contains(QStringLiteral(":KOSYU_ID")))
        q.setParam(QStringLiteral("KOSYU_ID"), kosyuId);
    q.open();
    QSet<QString> budgeted;
    while (q.next()) {
        QString id = q.value(0).toString(), cd = q.value(3).toString(), name = q.value(4).toString();
        const QString kamoku = q.value(1).toString();
        // The code comes from the vendor master, so it is empty both without a vendor and for an
        // unknown one. Either way the budget joins the row that holds the cost lines without a
        // vendor.
        if (cd.isEmpty()) {
            id = cd = noVendor();
            name = kNoVendorName;
        }
        // A vendor that has a budget but no costs yet gets its row here, with empty month cells.
        VendorRows::Row& r = rows.rowOf(id, cd, name, kamoku, q.value(2).toString());
        const Money y = moneyOrNull(q.value(5)), yk = moneyOrNull(q.value(6));
        // Several budgets without a known vendor share one row.
        const QString key = VendorRows::key(id, kamoku);
        if (budgeted.contains(key)) {
            // A first budget is stored unchanged, so null stays null. This branch is reached when
            // several vendor ids were folded into the unspecified row: budgets of 300 and 200 show
            // as 500.
            r.yosan = r.yosan.orZero() + y.orZero();
            r.yosanKomi = r.yosanKomi.orZero() + yk.orZero();
        } else {
            r.yosan = y;
            r.yosanKomi = yk;
            budgeted.insert(key);
        }
    }
}

void appendVendorRows(const Shape& sh, const QStringList& months, VendorRows& rows)
{
    std::vector<int> cellFields;
    for (const QString& k : months) {
        cellFields.push_back(sh[QStringLiteral("GENKA") + k]);
        cellFields.push_back(sh[QStringLiteral("GENKA") + k + kKomi]);
    }
    cellFields.push_back(sh[QStringLiteral("GENKA")]);
    cellFields.push_back(sh[QStringLiteral("GENKA_KOMI")]);
    for (VendorRows::Row& r : rows.rows()) {
        // Cells that received no cost stay empty rather than showing 0.
        for (size_t i = 0; i < rows.width(); ++i)
            if (!r.cells[i].isNull())
                r.v[cellFields[i]] = r.cells[i].toDouble();
        r.v[sh[QStringLiteral("YOSAN")]] = cell(r.yosan);
        r.v[sh[QStringLiteral("YOSAN_KOMI")]] = cell(r.yosanKomi);
        sh.append(r.v);
    }
}

}  // namespace

void TDaityoPages::GYOSYA_GENKA_OPEN(ClientDataSet& meisai, ClientDataSet* kosyuGenka, const QString& kojiId,
                                     const Months& months, const QString& workType, bool nuki)
{
    ClientDataSet& ds = *CDS_GYOSYA_GENKA;
    // The order of the steps matters: the columns must exist before Shape reads their indexes,
    // costs go before budgets so that a shared row keeps the names from its cost lines, and the
    // rows are appended before the totals are calculated from them.
    const QStringList keys = months.keys();
    defineVendorCost(ds, keys);
    const std::pair<QString, QString> own = ownCompany(*conn_);
    const Shape sh(ds);
    VendorRows rows(sh, size_t(keys.size()) * 2 + 2);
    DisplaySuspender holdResult(ds);
    addVendorCost(rows, meisai, months, workType, own);
    addVendorBudgets(rows, *conn_, kosyuGenka, kojiId, workType);
    appendVendorRows(sh, keys, rows);
    CALC_GYOSYA_GENKA(ds, nuki);
    ds.first();
}

void TDaityoPages::CALC_GYOSYA_GENKA(ClientDataSet& ds, bool nuki)
{
    // Not const, because the two ratio columns are taken out of the summed fields: percentages of
    // single vendors cannot be added up and are worked out again for each subtotal.
    Shape sh(ds);
    const int fHi = sh[QStringLiteral("YOSAN_HI")], fHiK = sh[QStringLiteral("YOSAN_HI_KOMI")];
    // The summed fields: every double but the two ratios.
    std::erase_if(sh.nums, [&](int f) { return f == fHi || f == fHiK; });
    const int fId = sh[QStringLiteral("GYOSYA_ID")], fCd = sh[QStringLiteral("GYOSYA_CD")];
    const int fName = sh[QStringLiteral("GYOSYA_NAME_S")], fKamoku = sh[QStringLiteral("KAMOKU_ID")];
    const int fKamokuName = sh[QStringLiteral("KAMOKU_NAME")], fSort = sh[QStringLiteral("SORT_ID")];
    const int fY = sh[QStringLiteral("YOSAN")], fYK = sh[QStringLiteral("YOSAN_KOMI")];
    const int fG = sh[QStringLiteral("GENKA")], fGK = sh[QStringLiteral("GENKA_KOMI")];
    const int fZ = sh[QStringLiteral("YOSAN_ZAN")], fZK = sh[QStringLiteral("YOSAN_ZAN_KOMI")];

    // Remaining budget is budget minus cost, the ratio is cost in per cent of budget: 200000 and
    // 150000 give 50000 and 75. Without a budget the ratio is left as it is, empty for a data row,
    // which also avoids dividing by zero.
    auto derive = [&](Values& v, bool ratios) {
        const Money y = moneyOrNull(v[fY]).orZero(), yk = moneyOrNull(v[fYK]).orZero();
        const Money g = moneyOrNull(v[fG]).orZero(), gk = moneyOrNull(v[fGK]).orZero();
        v[fZ] = (y - g).toDouble();
        v[fZK] = (yk - gk).toDouble();
        if (!ratios)
            return;
        if (y != Money::zero())
            v[fHi] = double(g.toLongDouble() / y.toLongDouble() * 100);
        if (yk != Money::zero())
            v[fHiK] = double(gk.toLongDouble() / yk.toLongDouble() * 100);
    };

    std::vector<Values> data = sh.rows();
    Sums A(sh.nums.size()), T(sh.nums.size());
    std::vector<Values> changed, added;
    QString current = data.empty() ? QString() : text(data.front(), fKamoku);
    QString currentName = data.empty() ? QString() : text(data.front(), fKamokuName);
    // Sums the vendors of the current account. SORT_ID 2 puts the row below them, and the ratio
    // comes from the summed budget and cost. A.put has to run before derive, which reads the sums
    // from the row.
    auto subtotal = [&] {
        Values v = sh.blank();
        v[fSort] = 2;
        v[fKamoku] = current;
        v[fKamokuName] = currentName;
        v[fId] = QStringLiteral("9999999996");
        v[fCd] = daityo::highCode().left(4) + QStringLiteral("96");
        v[fName] = currentName + QStringLiteral("　計");
        A.put(sh, v);
        derive(v, true);
        added.push_back(v);
        A.clear();
    };
    for (Values& row : data) {
        if (text(row, fKamoku) != current) {
            subtotal();
            current = text(row, fKamoku);
            currentName = text(row, fKamokuName);
        }
        // The remaining budget belongs to the summed fields, so it has to be filled in before the
        // row is added. The tax and with-tax rows later read it from T and do not derive it again.
        derive(row, true);
        A.add(sh, row);
        T.add(sh, row);
    }
    if (!data.empty())
        subtotal();
    // The account is the first index field, so these rows get account keys such as 99997 that sort
    // after the three-digit accounts; SORT_ID alone would not bring them to the bottom. The last
    // two digits of the id return in the code.
    auto total = [&](int kind, const QString& id, const QString& kamoku, const QString& label) {
        Values v = sh.blank();
        v[fSort] = kind;
        v[fId] = id;
        v[fCd] = daityo::highCode().left(4) + id.right(2);
        v[fName] = label;
        v[fKamoku] = kamoku;
        return v;
    };
    QHash<QString, size_t> pos;
    for (size_t i = 0; i < sh.nums.size(); ++i)
        pos.insert(ds.fields()[size_t(sh.nums[i])]->name(), i);
    auto nameOf = [&](size_t i) { return ds.fields()[size_t(sh.nums[i])]->name(); };
    auto komi = [&](size_t i) {
        const QString n = nameOf(i);
        return n.endsWith(kKomi) ? i : pos.value(n + kKomi);
    };
    if (nuki) {
        Values month = total(3, QStringLiteral("9999999997"), QStringLiteral("99997"), QStringLiteral("月　 　　　計"));
        T.put(sh, month);
        if (!data.empty())
            derive(month, true);
        added.push_back(month);
        Values tax = total(4, QStringLiteral("9999999998"), QStringLiteral("99998"), QStringLiteral("消　 費　 税"));
        // Works like the tax row of the account page, but also covers the budgets and the
        // remaining budget, because those are summed fields with a with-tax twin as well. The
        // ratios stay empty in this row.
        for (size_t i = 0; i < sh.nums.size(); ++i)
            tax[sh.nums[i]] = (nameOf(i).endsWith(kKomi) ? T.s[i] : T.s[komi(i)] - T.s[i]).toDouble();
        added.push_back(tax);
    }
    Values gross = total(5, QStringLiteral("9999999999"), QStringLiteral("99999"), QStringLiteral("税　込　月　計"));
    for (size_t i = 0; i < sh.nums.size(); ++i)
        gross[sh.nums[i]] = T.s[komi(i)].toDouble();
    if (!data.empty()) {
        // The derived columns of the with-tax row come from its own (with-tax) figures.
        const Money y = moneyOrNull(gross[fY]).orZero(), g = moneyOrNull(gross[fG]).orZero();
        if (y != Money::zero()) {
            gross[fHi] = double(g.toLongDouble() / y.toLongDouble() * 100);
            gross[fHiK] = gross[fHi];
        }
    }
    added.push_back(gross);

    DisplaySuspender hold(ds);
    // The data rows' derived columns (no key field changes, so no row moves).
    for (size_t r = 0; r < data.size(); ++r) {
        // Record r + 1 is data row r only because data was read in view order and nothing has been
        // appended since. The total rows must therefore be added after this loop.
        ds.setRecNo(int(r) + 1);
        ds.edit();
        for (int f : {fZ, fZK, fHi, fHiK})
            ds.fields()[size_t(f)]->setValue(data[r][f]);
        ds.post();
    }
    for (const Values& v : added)
        sh.append(v);
}

std::optional<Drill> TDaityoPages::gyosyaDrill(const ClientDataSet& ds, const QString& field, const QString& workType)
{
    // Only cost columns can be opened: a month or one of the two cost totals. Budget, remaining
    // budget and ratio columns are not made of cost lines and give no result.
    if (!ds.isActive() || ds.isEmpty())
        return std::nullopt;
    const QString m = monthOfField(field, QStringLiteral("GENKA"));
    if (m.isEmpty() && field != QStringLiteral("GENKA") && field != QStringLiteral("GENKA_KOMI"))
        return std::nullopt;
    Drill d;
    d.filter = and_(QStringLiteral("SORT_ID >= 0"), daityo::choiceFilter(workType, QString()));
    d.caption = daityo::choiceCaption(workType, QString());
    const int sortId = ds.fieldByName(QStringLiteral("SORT_ID")).asInt();
    const QString kamoku = str(ds, QStringLiteral("KAMOKU_ID")), kamokuName = str(ds, QStringLiteral("KAMOKU_NAME"));
    const QString id = str(ds, QStringLiteral("GYOSYA_ID")), name = str(ds, QStringLiteral("GYOSYA_NAME_S"));
    // SORT_ID 2 is an account subtotal and 0 a single vendor. The totals 3 to 5 add no condition
    // and show whatever the work-type choice covers.
    if (sortId == 2) {
        d.filter += QStringLiteral(" AND KAMOKU_ID = ") + daityo::quoted(kamoku);
        d.caption += QStringLiteral("科目：　") + kamokuName + QStringLiteral("　");
    } else if (sortId == 0) {
        // The vendor is left out of the condition, since labour was gathered on this row
        // regardless of the vendor on the line. Testing the vendor id would lose part of the
        // figure.
        if (kamoku == kLabour && id == kOwnCompany)
            d.filter += QStringLiteral(" AND KAMOKU_ID = '430'");
        else if (id == noVendor())
            d.filter += QStringLiteral(" AND (GYOSYA_CD = NULL OR GYOSYA_CD = '') AND KAMOKU_ID = ") + daityo::quoted(kamoku);
        else
            d.filter += QStringLiteral(" AND GYOSYA_ID = ") + daityo::quoted(id) + QStringLiteral(" AND KAMOKU_ID = ") +
                        daityo::quoted(kamoku);
        d.caption += QStringLiteral("科目：　") + kamokuName + QStringLiteral("　仕入先：　") + name + QStringLiteral("　");
    }
    if (!m.isEmpty())
        period(m, d.filter, d.caption);
    return d;
}

// ============================================================== materials

void TDaityoPages::ZAIRYO_OPEN(const Months& months)
{
    // Creates the empty materials table. Its month columns are pairs of quantity and weight;
    // amounts and unit prices exist only for the whole period.
    QList<std::pair<QString, FieldType>> fields{{QStringLiteral("SORT_ID"), FieldType::Int32},
                                                {QStringLiteral("TANI_SORT_ID"), FieldType::Int32}};
    for (const char* f : {"HOJO_KAMOKU_ID", "HOJO_KAMOKU_CD", "HOJO_KAMOKU_NAME", "SAIMOKU_ID", "SAIMOKU_CD", "SAIMOKU_NAME",
                          "ZAI_ID", "ZAI_CD", "ZAI_NAME", "HIN_ID", "HIN_CD", "HIN_NAME", "TAX_ID", "TANI"})
        fields.append({QString::fromLatin1(f), FieldType::Text});
    for (const QString& k : months.keys()) {
        fields.append({QStringLiteral("SU") + k, FieldType::Double});
        fields.append({QStringLiteral("JYURYO") + k, FieldType::Double});
    }
    for (const char* f : {"SU", "JYURYO", "TANKA", "TANKA_KOMI", "KG_TANKA", "KG_TANKA_KOMI", "KINGAKU", "TAX", "KINGAKU_KOMI"})
        fields.append({QString::fromLatin1(f), FieldType::Double});
    // TANI_SORT_ID follows the unit, so the subtotal of a unit, which keeps SORT_ID 0, sits below
    // the rows of that unit. Higher SORT_ID values put the other subtotals below the last unit of
    // their group.
    openInMemory(*CDS_ZAIRYO, fields, QStringLiteral(",0.#"),
                 QStringLiteral("HOJO_KAMOKU_CD;SAIMOKU_CD;ZAI_CD;SORT_ID;TANI;TANI_SORT_ID;HIN_CD"));
}

void TDaityoPages::ZAIRYOHI_OPEN(ClientDataSet& meisai, const Months& months, const MaterialChoice& choice)
{
    ZAIRYO_OPEN(months);
    ClientDataSet& ds = *CDS_ZAIRYO;
    const Shape sh(ds);
    const bool part = choice.level == daityo::LevelPart;
    // With any other level the table is opened with its columns but gets neither data rows nor
    // totals.
    const bool known = part || choice.level == daityo::LevelItem;
    const QStringList keys = months.keys();
    std::vector<int> suF, jyF;
    for (const QString& k : keys) {
        suF.push_back(sh[QStringLiteral("SU") + k]);
        jyF.push_back(sh[QStringLiteral("JYURYO") + k]);
    }
    const int fSu = sh[QStringLiteral("SU")], fJy = sh[QStringLiteral("JYURYO")];
    // Runs parallel to sumNames: entry i of both must mean the same column. The first two are also
    // read on their own as quantity and weight of the month.
    const int sums[] = {fSu, fJy, sh[QStringLiteral("KINGAKU")], sh[QStringLiteral("TAX")], sh[QStringLiteral("KINGAKU_KOMI")]};
    const char* sumNames[] = {"SU", "JYURYO", "KINGAKU", "TAX", "KINGAKU_KOMI"};

    std::vector<Values> rows;
    QHash<QString, size_t> found;
    DisplaySuspender holdResult(ds);
    {
        // The account condition is always present, so this page never runs unfiltered. The block
        // ends before the rows are appended, and the cost lines are released by then.
        Narrow narrow(meisai, and_(daityo::choiceFilter(choice.workType, choice.place), QStringLiteral("KAMOKU_ID = '410'")));
        if (known) {
            Field& fDate = meisai.fieldByName(QStringLiteral("SYUKEI_DATE"));
            std::vector<Field*> keyF;
            for (const char* f : {"HOJO_KAMOKU_ID", "SAIMOKU_ID", "ZAI_ID"})
                keyF.push_back(&meisai.fieldByName(QString::fromLatin1(f)));
            if (part)
                keyF.push_back(&meisai.fieldByName(QStringLiteral("HIN_ID")));
            // The unit is part of the key, so quantities in different units never add up in one
            // data row: the same item bought by piece and by metre gives two rows.
            keyF.push_back(&meisai.fieldByName(QStringLiteral("TANI")));
            std::vector<Field*> src;
            for (const char* f : sumNames)
                src.push_back(&meisai.fieldByName(QString::fromLatin1(f)));
            QStringList copied{QStringLiteral("HOJO_KAMOKU_ID"), QStringLiteral("HOJO_KAMOKU_CD"), QStringLiteral("HOJO_KAMOKU_NAME"),
                               QStringLiteral("SAIMOKU_ID"),     QStringLiteral("SAIMOKU_CD"),     QStringLiteral("SAIMOKU_NAME"),
                               QStringLiteral("ZAI_ID"),         QStringLiteral("ZAI_CD"),         QStringLiteral("ZAI_NAME"),
                               QStringLiteral("HIN_ID"),         QStringLiteral("HIN_CD"),         QStringLiteral("TAX_ID"),
                               QStringLiteral("TANI")};
            // Only at part level does a row stand for a single part. At item level it merges
            // several, and the first line's part name would be misleading.
            if (part)
                copied << QStringLiteral("HIN_NAME");
            std::vector<std::pair<Field*, int>> copy;
            for (const QString& f : copied)
                copy.push_back({&meisai.fieldByName(f), sh[f]});

            for (meisai.first(); !meisai.eof(); meisai.next()) {
                const size_t mi = size_t(monthIndex(months, fDate.value()));
                QString key;
                for (Field* f : keyF)
                    key += f->asString() + QChar(0x1f);
                const Money su = moneyOrNull(src[0]->value()), jy = moneyOrNull(src[1]->value());
                const auto it = found.constFind(key);
                if (it != found.constEnd()) {
                    Values& v = rows[*it];
                    auto add = [&](int f, Money m) { v[f] = (moneyOrNull(v[f]).orZero() + m.orZero()).toDouble(); };
                    add(suF[mi], su);
                    add(jyF[mi], jy);
                    for (size_t i = 0; i < 5; ++i)
                        add(sums[i], moneyOrNull(src[i]->value()));
                    continue;
                }
                Values v = sh.blank();
                v[sh[QStringLiteral("SORT_ID")]] = 0;
                v[sh[QStringLiteral("TANI_SORT_ID")]] = 0;
                for (const auto& [f, to] : copy)
                    v[to] = f->value();
                // The month of the first line gets 0 when the quantity or weight is missing, while
                // the period columns below keep a missing value empty. Months without any line
                // stay empty.
                v[suF[mi]] = su.orZero().toDouble();
                v[jyF[mi]] = jy.orZero().toDouble();
                for (size_t i = 0; i < 5; ++i)
                    v[sums[i]] = cell(moneyOrNull(src[i]->value()));
                found.insert(key, rows.size());
                rows.push_back(std::move(v));
            }
        }
    }
    for (const Values& v : rows)
        sh.append(v);
    // The subtotals are formed by the step that fits the level, since the keys that separate the
    // groups differ.
    if (part)
        CALC_ZAIRYOHI_HINMOKU(ds, choice.subtotals);
    else if (known)
        CALC_ZAIRYOHI_BUNRUI(ds, choice.subtotals);
    // Runs after the subtotals so that those rows are priced from their own sums; unit prices
    // cannot be added up.
    ZAIRYO_TANKA(ds);
    ds.first();
}

namespace {

// The quantity rule of a subtotal: one unit keeps it and the summed quantity, several empty both.
struct Units {
    // Collects the distinct units seen in a group. A blank unit counts as one of its own, so a
    // blank one mixed with kg makes two.
    QSet<QString> set;
    void add(const QString& tani) { set.insert(tani); }
    void clear() { set.clear(); }
    void put(Values& v, int fTani, int fSu) const
    {
        // Has to run after Sums::put, which fills in the quantity that is emptied here. Rows of 5
        // kg and 3 kg keep "kg" and 8; 5 kg and 3 pieces leave unit and quantity empty, because 8
        // would mean nothing. Weight and amounts stay.
        if (set.size() == 1) {
            v[fTani] = *set.begin();
        } else {
            v[fTani] = QString();
            v[fSu] = QVariant();
        }
    }
};

struct MaterialFields {
    int sort, taniSort, hojo, hojoCd, saimoku, saimokuCd, saimokuName, zai, zaiCd, zaiName, hin, hinName, tani, su;
    int tanka[4];
    explicit MaterialFields(const Shape& sh)
        : sort(sh[QStringLiteral("SORT_ID")]), taniSort(sh[QStringLiteral("TANI_SORT_ID")]),
          hojo(sh[QStringLiteral("HOJO_KAMOKU_ID")]), hojoCd(sh[QStringLiteral("HOJO_KAMOKU_CD")]),
          saimoku(sh[QStringLiteral("SAIMOKU_ID")]), saimokuCd(sh[QStringLiteral("SAIMOKU_CD")]),
          saimokuName(sh[QStringLiteral("SAIMOKU_NAME")]), zai(sh[QStringLiteral("ZAI_ID")]),
          zaiCd(sh[QStringLiteral("ZAI_CD")]), zaiName(sh[QStringLiteral("ZAI_NAME")]), hin(sh[QStringLiteral("HIN_ID")]),
          hinName(sh[QStringLiteral("HIN_NAME")]), tani(sh[QStringLiteral("TANI")]), su(sh[QStringLiteral("SU")]),
          tanka{sh[QStringLiteral("TANKA")], sh[QStringLiteral("TANKA_KOMI")], sh[QStringLiteral("KG_TANKA")],
                sh[QStringLiteral("KG_TANKA_KOMI")]}
    {
    }
};

// Closes a materials table: the grand-total row (summed quantity only under one unit, no unit prices),
// then every added row written in one go.
void appendWithTotal_DaityoPages(ClientDataSet& ds, const Shape& sh, const MaterialFields& F, std::vector<Values>& added,
                                 Values total, int nameField, const Sums& all, const Units& allUnits, bool empty)
{
    total[nameField] = QStringLiteral("合　　　　　計");
    all.put(sh, total);
    // With no rows the unit set is empty too, and Units::put would blank the quantity. This branch
    // keeps the 0 next to the other zero totals.
    if (empty)
        total[F.tani] = QString();
    else
        allUnits.put(total, F.tani, F.su);
    // Sums::put has just written a number into the unit-price columns too, because they are double
    // fields like the rest. They are emptied before the row is stored.
    for (int f : F.tanka)
        total[f] = QVariant();
    added.push_back(total);
    DisplaySuspender hold(ds);
    for (const Values& v : added)
        sh.append(v);
}

}  // namespace

// Item level: one subtotal per sub-account and a grand total. The subtotal switch has no effect
// here.
void TDaityoPages::CALC_ZAIRYOHI_BUNRUI(ClientDataSet& ds, bool /*syokei*/)
{
    const Shape sh(ds);
    const MaterialFields F(sh);
    const std::vector<Values> data = sh.rows();
    Sums sub(sh.nums.size()), all(sh.nums.size());
    Units subUnits, allUnits;
    std::vector<Values> added;
    Values prev = data.empty() ? sh.blank() : data.front();
    // Takes the keys of the last row of the group but the highest code as ZAI_CD, so the row sorts
    // below whatever grade codes stand under that line item.
    auto keyed = [&](int kind) {
        Values v = sh.blank();
        v[F.sort] = kind;
        v[F.taniSort] = 1;
        for (int f : {F.hojo, F.hojoCd, F.saimoku, F.saimokuCd, F.hin})
            v[f] = prev[f];
        v[F.zai] = kSummaryId;
        v[F.zaiCd] = daityo::highCode();
        return v;
    };
    auto subtotal = [&] {
        Values v = keyed(4);
        v[F.saimokuName] = text(prev, sh[QStringLiteral("HOJO_KAMOKU_NAME")]) + QStringLiteral("　計");
        sub.put(sh, v);
        subUnits.put(v, F.tani, F.su);
        added.push_back(v);
        sub.clear();
        subUnits.clear();
    };
    for (const Values& row : data) {
        // Compared and closed before prev moves on, since the subtotal takes its keys and the
        // sub-account name from the old group.
        if (text(row, F.hojo) != text(prev, F.hojo))
            subtotal();
        prev = row;
        sub.add(sh, row);
        all.add(sh, row);
        subUnits.add(text(row, F.tani));
        allUnits.add(text(row, F.tani));
    }
    if (!data.empty())
        subtotal();
    appendWithTotal_DaityoPages(ds, sh, F, added, keyed(5), F.saimokuName, all, allUnits, data.empty());
}

// Part level, with nested groups: unit within grade (block), grade (ZAI_ID), line item
// (SAIMOKU_ID) and the whole table. The switch governs the unit subtotals only; grade, item and
// grand totals do not depend on it.
void TDaityoPages::CALC_ZAIRYOHI_HINMOKU(ClientDataSet& ds, bool syokei)
{
    const Shape sh(ds);
    const MaterialFields F(sh);
    const std::vector<Values> data = sh.rows();
    const size_t n = sh.nums.size();
    Sums block(n), grade(n), line(n), all(n);
    Units gradeUnits, lineUnits, allUnits;
    std::vector<Values> added;
    Values prev = data.empty() ? sh.blank() : data.front();
    auto keyed = [&](int kind) {
        Values v = sh.blank();
        v[F.sort] = kind;
        v[F.taniSort] = 1;
        for (int f : {F.hojo, F.hojoCd, F.saimoku, F.saimokuCd, F.hin, F.zai, F.zaiCd})
            v[f] = prev[f];
        return v;
    };
    // Summarises one unit inside a grade. It keeps SORT_ID 0 and the unit, and TANI_SORT_ID 1 puts
    // it below the rows of that unit. The sum is cleared even when the row is switched off,
    // otherwise the next unit would start with the old figures.
    auto blockTotal = [&] {
        if (syokei) {
            Values v = keyed(0);
            v[F.hinName] = QStringLiteral("小　　　　　計");
            block.put(sh, v);
            v[F.tani] = prev[F.tani];
            added.push_back(v);
        }
        block.clear();
    };
    auto gradeTotal = [&] {
        // Items without a grade code get no grade row, but the sums are cleared all the same. The
        // block sum goes with them, so quantities of the last unit do not run into the next grade.
        if (!text(prev, F.zaiCd).isEmpty()) {
            Values v = keyed(2);
            v[F.zaiName] = text(prev, F.zaiName) + QStringLiteral("　計");
            grade.put(sh, v);
            gradeUnits.put(v, F.tani, F.su);
            added.push_back(v);
        }
        block.clear();
        grade.clear();
        gradeUnits.clear();
    };
    // Closes a line item. It carries the last grade's code with SORT_ID 3, so it comes below that
    // grade's own subtotal (2).
    auto lineTotal = [&] {
        Values v = keyed(3);
        v[F.hinName] = text(prev, F.saimokuName) + QStringLiteral("　計");
        line.put(sh, v);
        lineUnits.put(v, F.tani, F.su);
        added.push_back(v);
        line.clear();
        lineUnits.clear();
    };
    for (const Values& row : data) {
        const bool sameItem = text(row, F.saimoku) == text(prev, F.saimoku);
        const bool sameGrade = text(row, F.zai) == text(prev, F.zai);
        const bool sameUnit = text(row, F.tani) == text(prev, F.tani);
        // The outermost change decides what closes. Going from kg to pieces within a grade closes
        // the unit block; a new grade closes the grade; a new item closes the grade and then the
        // item, even if the grade id happens to be the same.
        if (!(sameItem && sameGrade && sameUnit)) {
            if (sameItem && sameGrade) {
                blockTotal();
            } else if (sameItem) {
                gradeTotal();
            } else {
                gradeTotal();
                lineTotal();
            }
        }
        prev = row;
        for (Sums* s : {&block, &grade, &line, &all})
            s->add(sh, row);
        for (Units* u : {&gradeUnits, &lineUnits, &allUnits})
            u->add(text(row, F.tani));
    }
    // The loop closes groups only when a following row differs, so the last grade and item are
    // closed here.
    if (!data.empty()) {
        gradeTotal();
        lineTotal();
    }
    appendWithTotal_DaityoPages(ds, sh, F, added, keyed(5), F.hinName, all, allUnits, data.empty());
}

// Divides the amounts by quantity and by weight. 12000 for 30 pieces weighing 240 gives TANKA 400
// and KG_TANKA 50. The columns written are not part of the index, so no row moves while the loop
// steps through.
void TDaityoPages::ZAIRYO_TANKA(ClientDataSet& ds)
{
    DisplaySuspender hold(ds);
    Field& su = ds.fieldByName(QStringLiteral("SU"));
    Field& jy = ds.fieldByName(QStringLiteral("JYURYO"));
    Field& net = ds.fieldByName(QStringLiteral("KINGAKU"));
    Field& gross = ds.fieldByName(QStringLiteral("KINGAKU_KOMI"));
    Field& t = ds.fieldByName(QStringLiteral("TANKA"));
    Field& tk = ds.fieldByName(QStringLiteral("TANKA_KOMI"));
    Field& kt = ds.fieldByName(QStringLiteral("KG_TANKA"));
    Field& ktk = ds.fieldByName(QStringLiteral("KG_TANKA_KOMI"));
    auto quotient = [](Field& a, Money b) {
        return Money(moneyOrNull(a.value()).orZero().toLongDouble() / b.toLongDouble()).toDouble();
    };
    for (ds.first(); !ds.eof(); ds.next()) {
        const Money s = moneyOrNull(su.value()).orZero(), j = moneyOrNull(jy.value()).orZero();
        if (s == Money::zero() && j == Money::zero())
            continue;
        ds.edit();
        // Each divisor is tested separately, so a row with weight but no quantity, such as a
        // subtotal over several units, still gets its price per weight.
        if (s != Money::zero()) {
            t.setValue(quotient(net, s));
            tk.setValue(quotient(gross, s));
        }
        if (j != Money::zero()) {
            kt.setValue(quotient(net, j));
            ktk.setValue(quotient(gross, j));
        }
        ds.post();
    }
}

std::optional<Drill> TDaityoPages::zairyoDrill(const ClientDataSet& ds, const QString& field, const MaterialChoice& choice)
{
    if (!ds.isActive() || ds.isEmpty())
        return std::nullopt;
    Drill d;
    // The account condition always comes first, so the parts added below can begin with AND.
    d.filter = and_(QStringLiteral("KAMOKU_ID = '410'"), daityo::choiceFilter(choice.workType, choice.place));
    d.caption = daityo::choiceCaption(choice.workType, choice.place) + QStringLiteral("科目：　材料費　");
    const int sortId = ds.fieldByName(QStringLiteral("SORT_ID")).asInt();
    if (choice.level == daityo::LevelItem) {
        QString name = str(ds, QStringLiteral("SAIMOKU_NAME"));
        // The subtotal's label is the sub-account name with the total mark attached; it is removed
        // so that the caption shows the name alone.
        name.remove(QStringLiteral("　計"));
        if (sortId == 4) {
            d.filter += QStringLiteral(" AND HOJO_KAMOKU_ID = ") + daityo::quoted(str(ds, QStringLiteral("HOJO_KAMOKU_ID")));
            d.caption += QStringLiteral("補助科目：　") + name + QStringLiteral("　");
        } else if (sortId == 0) {
            d.filter += QStringLiteral(" AND SAIMOKU_ID = ") + daityo::quoted(str(ds, QStringLiteral("SAIMOKU_ID")));
            d.caption += QStringLiteral("摘要：　") + name + QStringLiteral("　");
        }
    }
    // An empty quantity marks a subtotal over several units, and a unit condition would then cut
    // off part of its lines. With a quantity present the row has a single unit, and a blank one
    // has to match both null and empty text.
    if (!ds.fieldByName(QStringLiteral("SU")).isNull()) {
        const QString tani = str(ds, QStringLiteral("TANI"));
        if (tani.isEmpty()) {
            d.filter += QStringLiteral(" AND (TANI = '' OR TANI = NULL)");
            d.caption += QStringLiteral("単位：　　");
        } else {
            d.filter += QStringLiteral(" AND TANI = ") + daityo::quoted(tani);
            d.caption += QStringLiteral("単位：　") + tani + QStringLiteral("　");
        }
    }
    // Quantity and weight columns of a month lead to the same lines, so either prefix is accepted.
    // Other columns cover the whole period.
    QString m = monthOfField(field, QStringLiteral("SU"));
    if (m.isEmpty())
        m = monthOfField(field, QStringLiteral("JYURYO"));
    if (!m.isEmpty())
        period(m, d.filter, d.caption);
    return d;
}

// Returns the first DENPYO_ID, in ascending order, among the records of the given issue group, or
// an empty string when the group has none.
QString TDaityoPages::issueReceiptLine(const QString& denpyoGroupId)
{
    sql::Query q(*conn_, QStringLiteral("SELECT DENPYO_ID FROM T_DENPYO WHERE SYUKKO_DENPYO_GROUP_ID = :G ORDER BY DENPYO_ID"));
    q.setReadOnly(true);
    q.setParam(QStringLiteral("G"), denpyoGroupId);
    q.open();
    return q.next() ? q.value(0).toString() : QString();
}
