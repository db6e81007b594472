/*
 * Fills an in-memory grid that spreads a month's common cost over projects, renews it when shares
 * change and saves the manual ratios. load() runs the whole chain: target projects, columns, rows,
 * automatic shares, then the CALC routines. Each target owns four adjoining columns (ratio,
 * allocated amount, direct cost, sum), and the indexes recorded while they are built serve the
 * later reads and writes. Commands that change shares rerun the row sums, then the column totals.
 * HAIFU_COMMIT() replaces the month's stored ratios, provided they still match the fingerprint
 * taken at load.
 */
#include "HaifuGrid.h"

#include "CostRun.h"
#include "MemoryTable.h"
#include "Rounding.h"

#include <sql/Connection.h>
#include <sql/Query.h>
#include <sql/SqlError.h>

#include <QMap>
#include <functional>
#include <algorithm>
#include <cmath>
#include <map>

using costing::AllocationBasis;

// CommonId's column holds the cost to be spread. DeletedId's column, when it is a target, collects
// the amounts of projects T_KOJI does not list. DiscountId stands in SAIMOKU_ID of both discount
// and total rows, so SORT_ID has to tell those apart.
const QString THaifuGrid::CommonId = QStringLiteral("0000000000");
const QString THaifuGrid::DeletedId = QStringLiteral("-000000001");
const QString THaifuGrid::DiscountId = QStringLiteral("9999999999");
const QString THaifuGrid::Mark = QStringLiteral("●");
// Fills the code columns of total rows, and the item code of discount rows, to sort them behind
// ordinary codes; this depends on real codes comparing lower than this text.
const QString THaifuGrid::LastCode = QStringLiteral(u"\u9ED1\u9ED1\u9ED1\u9ED1\u9ED1");

namespace {

// The position in this list is the slot number used for the totals, for kTotalNames and by
// basisAccount(), so both lists must keep the same order and 450 must stay last.
const QString kAccounts[4] = {QStringLiteral("410"), QStringLiteral("420"), QStringLiteral("430"),
                              QStringLiteral("450")};
const QString kTotalNames[4] = {QStringLiteral("材料費　計"), QStringLiteral("外注費　計"),
                                QStringLiteral("労務費　計"), QStringLiteral("経費　計")};

// An account outside the four gives -1, which callers must check before using the result as an
// index.
int accountSlot(const QString& kamoku)
{
    for (int i = 0; i < 4; ++i)
        if (kamoku == kAccounts[i])
            return i;
    return -1;
}

Money moneyOf_HaifuGrid(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? Money(v.toDouble()) : Money::zero();
}

// Text that is no number, empty text included, yields 0 and sets ok to false. Callers that must
// refuse bad input have to pass ok, since the 0 alone looks like a valid ratio.
double percentOf(const QString& text, bool* ok = nullptr)
{
    bool good = false;
    const double v = text.trimmed().toDouble(&good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

// Writes v when it differs from the field's present value (empty counting as 0); a zero over an
// empty cell stays empty, and with emptyZero a zero is written as empty.
void putMoney(Field* f, Money v, bool emptyZero)
{
    const Money now = f->asMoney().orZero();
    // An equal value is left alone, except that a zero already in the cell must still go on to be
    // cleared when emptyZero is set.
    if (now == v && !(emptyZero && v == Money::zero() && !f->isNull()))
        return;
    if (v == Money::zero() && (emptyZero || f->isNull()))
        f->clear();
    else
        f->setValue(v.toDouble());
}

void putText(Field* f, const QString& s)
{
    if (f->asString() != s)
        f->setValue(s);
}

}  // namespace

THaifuGrid::THaifuGrid(sql::Connection* conn, QObject* parent)
    : QObject(parent), CDS_HAIFU(new ClientDataSet(conn, this)), CDS_HAIFU_KOJI(new ClientDataSet(conn, this)),
      conn_(conn)
{
    CDS_HAIFU->setObjectName(QStringLiteral("CDS_HAIFU"));
    CDS_HAIFU_KOJI->setObjectName(QStringLiteral("CDS_HAIFU_KOJI"));
    // The hook is set once here, so it also runs for the rows that load() appends.
    CDS_HAIFU->beforePost = [this](ClientDataSet& ds) { beforePost(ds); };
}

THaifuGrid::~THaifuGrid() = default;

// Keeps 15 significant digits, so a third becomes "33.3333333333333". This is the form held in the
// grid and saved.
QString THaifuGrid::ratioText(long double percent)
{
    return QString::number(double(percent), 'g', 15);
}

// Shortens a ratio for display only: "33.3333333333333" shows as "33.3", "50" as "50", and empty
// or non-numeric text as "0". The cell keeps its full text.
QString THaifuGrid::HAIFU_RITSUGetText(const QString& stored)
{
    bool ok = false;
    const double v = percentOf(stored, &ok);
    if (stored.trimmed().isEmpty() || !ok)
        return QStringLiteral("0");
    // Made a four-decimal value first, then shown with one decimal at most.
    const double fixed = Money(v).toDouble();
    QString s = QString::number(std::round(fixed * 10) / 10, 'f', 1);
    if (s.endsWith(QLatin1String(".0")))
        s.chop(2);
    // A small negative such as -0.04 becomes "-0.0" and is chopped to "-0", which would show a
    // sign on a zero.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// Maps a proration account to the slot whose direct cost serves as its basis: 410, 420 and 430
// give 0, 1 and 2, while 450, an empty value and anything else give 3. The result is therefore a
// valid index, unlike that of accountSlot().
int THaifuGrid::basisAccount(const QString& anbun)
{
    return anbun == kAccounts[0] || anbun == kAccounts[1] || anbun == kAccounts[2] ? accountSlot(anbun) : 3;
}

Money THaifuGrid::cell(const ClientDataSet& ds, int field) const
{
    return ds.field(field)->asMoney().orZero();
}

// Null means the project has no column. The pointer leads into projects_ or to common_, so it
// holds only until buildStructure() rebuilds them; comparing it with &common_ recognises the
// common project.
const THaifuGrid::ProjectColumns* THaifuGrid::columnsOf(const QString& kojiId) const
{
    if (kojiId == CommonId)
        return &common_;
    const auto it = byProject_.constFind(kojiId);
    return it == byProject_.cend() ? nullptr : &projects_[size_t(*it)];
}

// A target's four column indexes all lead to its id; other columns, such as the names and the KEI
// totals, give an empty string.
QString THaifuGrid::projectOfField(int fieldIndex) const
{
    return fieldProject_.value(fieldIndex);
}

// Builds the same key as MonthRows and computeEngineShares(), which is how a grid row finds its
// automatic shares. Discount rows need account and sub-account in the key because they share one
// SAIMOKU_ID.
QString THaifuGrid::rowKey(const ClientDataSet& ds) const
{
    const int sort = ds.field(fSort_)->asInt();
    if (sort == DiscountRow)
        return QStringLiteral("N:%1|%2").arg(ds.field(fKamoku_)->asString(), ds.field(fHojo_)->asString());
    return QStringLiteral("S:") + ds.field(fSaimoku_)->asString();
}

// Puts "0" into every ratio cell still empty when a row is posted, total rows included.
void THaifuGrid::beforePost(ClientDataSet& ds)
{
    // Before the first columns are built there are no ratio fields to fill.
    if (!loaded_ && projects_.empty() && common_.ritsu < 0)
        return;
    auto fix = [&](int f) {
        if (f >= 0 && ds.field(f)->asString().isEmpty())
            ds.field(f)->setValue(QStringLiteral("0"));
    };
    fix(common_.ritsu);
    for (const ProjectColumns& p : projects_)
        fix(p.ritsu);
}

// ---------------------------------------------------------------------------------------------
// Loading

bool THaifuGrid::load(const QDate& syukeiDate)
{
    // The former month's state is dropped first. loaded_ stays false until the last step has
    // succeeded, so after a failure HAIFU_COMMIT() refuses to save.
    month_ = syukeiDate;
    loaded_ = false;
    loadError_.clear();
    stray_.clear();
    engine_.clear();
    CDS_HAIFU->disableControls();
    try {
        // These steps cannot change places: columns are made from the targets, amounts are placed
        // by column index, and CALC_HAIFU_HAIFU() needs the engine's shares.
        buildTargets();
        buildStructure();
        fillAmounts();
        computeEngineShares();
        // CALC_HAIFU_HAIFU() skips rows whose common sum is zero, and CALC_HAIFU_SUB_TATEKEI() is
        // what first fills that sum; hence one pass before the allocation. The second pass carries
        // the new shares into the sums.
        CALC_HAIFU_SUB_YOKOKEI();
        CALC_HAIFU_SUB_TATEKEI();
        CALC_HAIFU_HAIFU();
        CALC_HAIFU_SUB_YOKOKEI();
        CALC_HAIFU_SUB_TATEKEI();
        loaded_ = true;
    } catch (const std::exception& e) {
        loadError_ = QString::fromUtf8(e.what());
    }
    if (CDS_HAIFU->isActive())
        CDS_HAIFU->first();
    CDS_HAIFU->enableControls();
    return loaded_;
}

// Apart from the common project, a target needs the 配賦 flag and one sign of activity: slip lines,
// payment discounts or stored ratios in the month, the state 未成, or 完成 with KOKI_E after the
// month's date. The ids 0000000001 and 0000000002 are left out in any case. CHOICE is selected as
// a null text column so that the loop below can write marks into it.
void THaifuGrid::buildTargets()
{
    // The targets: the common project, and every allocation project active in the month.
    CDS_HAIFU_KOJI->close();
    CDS_HAIFU_KOJI->setCommandText(QStringLiteral(
        "SELECT CAST(NULL AS VARCHAR(2)) AS CHOICE, T_KOJI.KOJI_ID, T_KOJI.KOJI_CD, T_KOJI.KOJI_NAME_S,"
        " T_KOJI.KOJI_NAME_KANA, T_KOJI.CUST_ID, T_CUSTMOR.CUST_CD, T_CUSTMOR.CUST_NAME_S, T_KOJI.KOKI_S,"
        " T_KOJI.KOKI_E, T_KOJI.KANSEI, T_KOJI.HAIFU_FLG, T_KOJI.KOJI_COLOR"
        " FROM T_KOJI LEFT OUTER JOIN T_CUSTMOR ON T_CUSTMOR.CUST_ID = T_KOJI.CUST_ID"
        " WHERE T_KOJI.KOJI_ID = :COMMON OR (T_KOJI.KOJI_ID <> '0000000001' AND T_KOJI.KOJI_ID <> '0000000002'"
        " AND T_KOJI.HAIFU_FLG = :FLG AND ("
        " EXISTS (SELECT 1 FROM T_DENPYO D WHERE D.KOJI_ID = T_KOJI.KOJI_ID AND D.SYUKEI_DATE = :D1)"
        " OR EXISTS (SELECT 1 FROM T_KES_NEBIKI N WHERE N.KOJI_ID = T_KOJI.KOJI_ID AND N.SYUKEI_DATE = :D2)"
        " OR EXISTS (SELECT 1 FROM T_HAIFU H WHERE H.KOJI_ID = T_KOJI.KOJI_ID AND H.SYUKEI_DATE = :D3)"
        " OR T_KOJI.KANSEI = :MISEI OR (T_KOJI.KANSEI = :KANSEI AND T_KOJI.KOKI_E > :D4)))"
        " ORDER BY T_KOJI.KOJI_CD"));
    CDS_HAIFU_KOJI->clearParams();
    CDS_HAIFU_KOJI->setParam(QStringLiteral("COMMON"), CommonId);
    CDS_HAIFU_KOJI->setParam(QStringLiteral("FLG"), QStringLiteral("配賦"));
    for (const char* d : {"D1", "D2", "D3", "D4"})
        CDS_HAIFU_KOJI->setParam(QString::fromLatin1(d), month_);
    CDS_HAIFU_KOJI->setParam(QStringLiteral("MISEI"), QStringLiteral("未成"));
    CDS_HAIFU_KOJI->setParam(QStringLiteral("KANSEI"), QStringLiteral("完成"));
    // A filter left from earlier use would hide targets, and buildStructure() makes columns only
    // for the rows in view.
    CDS_HAIFU_KOJI->setFilter(QString());
    CDS_HAIFU_KOJI->setFiltered(false);
    CDS_HAIFU_KOJI->open();
    CDS_HAIFU_KOJI->disableControls();
    Field& choice = CDS_HAIFU_KOJI->fieldByName(QStringLiteral("CHOICE"));
    // Every target starts out chosen, so recomputeFromProjects() spreads over all of them until
    // marks are removed.
    for (CDS_HAIFU_KOJI->first(); !CDS_HAIFU_KOJI->eof(); CDS_HAIFU_KOJI->next()) {
        CDS_HAIFU_KOJI->edit();
        choice.setValue(Mark);
        CDS_HAIFU_KOJI->post();
    }
    CDS_HAIFU_KOJI->first();
    CDS_HAIFU_KOJI->enableControls();
}

// Rebuilds the field list for the present targets and records where each column lies. Field
// indexes and ProjectColumns pointers from the former layout are void afterwards.
void THaifuGrid::buildStructure()
{
    projects_.clear();
    byProject_.clear();
    fieldProject_.clear();
    common_ = ProjectColumns();
    KOJI_COLOR_LIST.clear();

    memorytable::reset(*CDS_HAIFU);
    auto text = [&](const QString& name, int size) {
        CDS_HAIFU->addField(FieldDef::data(name, FieldType::Text, size));
    };
    auto money = [&](const QString& name) {
        Field& f = CDS_HAIFU->addField(FieldDef::data(name, FieldType::Double));
        f.setDisplayFormat(QStringLiteral(",0"));
    };
    // readLineItems() and readDiscounts() write names at fKamoku_ + 1 and fHojoCd_ + 1, so
    // KAMOKU_NAME must directly follow KAMOKU_ID, and HOJO_KAMOKU_NAME must directly follow
    // HOJO_KAMOKU_CD.
    CDS_HAIFU->addField(FieldDef::data(QStringLiteral("SORT_ID"), FieldType::Int32));
    text(QStringLiteral("KAMOKU_ID"), 10);
    text(QStringLiteral("KAMOKU_NAME"), 40);
    text(QStringLiteral("HOJO_KAMOKU_ID"), 20);
    text(QStringLiteral("HOJO_KAMOKU_CD"), 40);
    text(QStringLiteral("HOJO_KAMOKU_NAME"), 100);
    text(QStringLiteral("ANBUN_KAMOKU_ID"), 10);
    text(QStringLiteral("SAIMOKU_ID"), 20);
    text(QStringLiteral("SAIMOKU_CD"), 40);
    text(QStringLiteral("SAIMOKU_NAME"), 200);

    const int idField = CDS_HAIFU_KOJI->fieldByName(QStringLiteral("KOJI_ID")).index();
    const int colorField = CDS_HAIFU_KOJI->fieldByName(QStringLiteral("KOJI_COLOR")).index();
    QStringList targets;
    for (int r = 0; r < CDS_HAIFU_KOJI->viewRowCount(); ++r) {
        const QString id = CDS_HAIFU_KOJI->cellValue(r, idField).toString();
        targets << id;
        KOJI_COLOR_LIST << id + QLatin1Char('=') + CDS_HAIFU_KOJI->cellValue(r, colorField).toString();
    }
    auto ratioGetText = [](const Field& f, bool) { return HAIFU_RITSUGetText(f.asString()); };
    // After the ten fixed fields above, the first target takes indexes 10 to 13 and the second 14
    // to 17.
    int next = CDS_HAIFU->fieldCount();
    for (const QString& id : targets) {
        const QString p = QStringLiteral("KOJI") + id;
        // The four fields must be added in the order in which ProjectColumns receives their
        // indexes below.
        text(p + QStringLiteral("_HAIFU_RITSU"), 20);
        CDS_HAIFU->field(p + QStringLiteral("_HAIFU_RITSU"))->onGetText = ratioGetText;
        money(p + QStringLiteral("_HAIFU"));
        money(p + QStringLiteral("_TYOKU"));
        money(p);
        ProjectColumns c{id, next, next + 1, next + 2, next + 3};
        for (int i = 0; i < 4; ++i)
            fieldProject_.insert(next + i, id);
        next += 4;
        // The common project is the source of the cost, so it stays out of projects_; loops over
        // projects_ thus sum and fill receiving projects only.
        if (id == CommonId) {
            common_ = c;
        } else {
            byProject_.insert(id, int(projects_.size()));
            projects_.push_back(c);
        }
    }
    money(QStringLiteral("MI_HAIFU"));
    text(QStringLiteral("KEI_HAIFU_RITSU"), 20);
    money(QStringLiteral("KEI_HAIFU"));
    money(QStringLiteral("KEI_TYOKU"));
    money(QStringLiteral("KEI"));
    text(QStringLiteral("CHANGE_FLG"), 2);
    text(QStringLiteral("TYOSEI_FLG"), 2);
    CDS_HAIFU->createDataSet();

    auto idx = [&](const char* n) { return CDS_HAIFU->fieldByName(QString::fromLatin1(n)).index(); };
    fSort_ = idx("SORT_ID");
    fKamoku_ = idx("KAMOKU_ID");
    fHojo_ = idx("HOJO_KAMOKU_ID");
    fHojoCd_ = idx("HOJO_KAMOKU_CD");
    fAnbun_ = idx("ANBUN_KAMOKU_ID");
    fSaimoku_ = idx("SAIMOKU_ID");
    fSaimokuCd_ = idx("SAIMOKU_CD");
    fSaimokuName_ = idx("SAIMOKU_NAME");
    fMi_ = idx("MI_HAIFU");
    fKeiRitsu_ = idx("KEI_HAIFU_RITSU");
    fKeiHaifu_ = idx("KEI_HAIFU");
    fKeiTyoku_ = idx("KEI_TYOKU");
    fKei_ = idx("KEI");
    fChange_ = idx("CHANGE_FLG");
    fTyosei_ = idx("TYOSEI_FLG");
    // Without the common project's column there is nothing to spread; the exception ends load()
    // and its message goes to loadError_.
    if (common_.ritsu < 0)
        throw DataSetError(QStringLiteral("全工事共通の工事（0000000000）がありません。"), QStringLiteral("KOJI_ID"));
}

// The month's rows while they are read, by row key ("S:" line item, "N:" account|sub-account of a
// discount), each with a value per field of the grid; and where a project's amounts go.
struct THaifuGrid::MonthRows {
    int fields = 0;
    std::map<QString, QVariantList> rows;
    const ProjectColumns* deleted = nullptr;  // deleted projects' column, when a target
    QSet<QString> existing;                   // the projects there are, read only for that column

    // Starts an empty row and blanks one already stored under the key, which is why
    // readDiscounts() looks the key up first.
    QVariantList& add(const QString& key)
    {
        QVariantList& v = rows[key];
        v = QVariantList(fields);
        return v;
    }
    // A cell without a value counts as 0 here; cells to which nothing is added stay null and are
    // left empty in the grid.
    static void addTo(QVariant& cellValue, double amount)
    {
        cellValue = (cellValue.isValid() && !cellValue.isNull() ? cellValue.toDouble() : 0.0) + amount;
    }
};

// Rows are collected outside the dataset and appended at the end, since several reads add to the
// same row. readLineItems() must precede readDirectCost(), which adds only to rows that exist, and
// totalDirectCost() must precede readStoredRatios(), because it resets the ratios to "0".
void THaifuGrid::fillAmounts()
{
    const bool komi = HaifuTaxFlg == QStringLiteral("税込");
    MonthRows m;
    m.fields = CDS_HAIFU->fieldCount();
    readLineItems(m);
    readTargets(m);
    readDirectCost(m, komi);
    readDiscounts(m, komi);
    readStoredRatios(m, totalDirectCost(m));
    for (auto& [key, v] : m.rows) {
        CDS_HAIFU->append();
        for (int i = 0; i < m.fields; ++i)
            if (v[i].isValid() && !v[i].isNull())
                CDS_HAIFU->field(i)->setValue(v[i]);
        CDS_HAIFU->post();
    }
    appendTotals();
    // SORT_ID comes last to separate the 450 total from the month total, which agree in the other
    // three keys.
    CDS_HAIFU->setIndexFieldNames(QStringLiteral("KAMOKU_ID;HOJO_KAMOKU_CD;SAIMOKU_CD;SORT_ID"));
}

// Makes one row per item on the month's slip lines, whichever project they belong to. The item
// master's account and sub-account win over those on the slips, whose highest values stand in
// where the master has none.
void THaifuGrid::readLineItems(MonthRows& m)
{
    // Every item with lines in the month, also one missing from the line-item master.
    sql::Query q(*conn_, QStringLiteral(
        "SELECT X.SAIMOKU_ID, COALESCE(S.KAMOKU_ID, X.KAMOKU_ID), K.KAMOKU_NAME,"
        " COALESCE(S.HOJO_KAMOKU_ID, X.HOJO_KAMOKU_ID), HK.HOJO_KAMOKU_CD, HK.HOJO_KAMOKU_NAME,"
        " HK.ANBUN_KAMOKU_ID, S.SAIMOKU_CD, S.SAIMOKU_NAME"
        " FROM (SELECT SAIMOKU_ID, MAX(KAMOKU_ID) AS KAMOKU_ID, MAX(HOJO_KAMOKU_ID) AS HOJO_KAMOKU_ID"
        " FROM T_DENPYO WHERE SYUKEI_DATE = :D GROUP BY SAIMOKU_ID) X"
        " LEFT OUTER JOIN T_SAIMOKU S ON S.SAIMOKU_ID = X.SAIMOKU_ID"
        " LEFT OUTER JOIN T_KAMOKU K ON K.KAMOKU_ID = COALESCE(S.KAMOKU_ID, X.KAMOKU_ID)"
        " LEFT OUTER JOIN T_HOJO_KAMOKU HK ON HK.HOJO_KAMOKU_ID = COALESCE(S.HOJO_KAMOKU_ID, X.HOJO_KAMOKU_ID)"));
    q.setReadOnly(true);
    q.setParam(QStringLiteral("D"), month_);
    q.open();
    while (q.next()) {
        const QString saimoku = q.value(0).toString();
        QVariantList& v = m.add(QStringLiteral("S:") + saimoku);
        v[fSort_] = LineRow;
        v[fKamoku_] = q.value(1);
        v[fKamoku_ + 1] = q.value(2);
        v[fHojo_] = q.value(3);
        v[fHojoCd_] = q.value(4);
        v[fHojoCd_ + 1] = q.value(5);
        v[fAnbun_] = q.value(6);
        v[fSaimoku_] = saimoku;
        // An item counts as known when the master gives it a code. Otherwise its id serves as the
        // code, so the row still has a place in the sort order.
        const bool known = q.value(7).isValid() && !q.value(7).isNull();
        v[fSaimokuCd_] = known ? q.value(7) : QVariant(saimoku);
        v[fSaimokuName_] = known ? q.value(8) : QVariant(QStringLiteral("（未登録の摘要）"));
    }
}

void THaifuGrid::readTargets(MonthRows& m)
{
    // Deleted projects' amounts go to "-000000001" when that is a target: the projects there are tell them.
    m.deleted = columnsOf(DeletedId);
    // The set of existing projects can stay empty here, because targetOf() tests deleted before it
    // looks into the set.
    if (!m.deleted)
        return;
    sql::Query q(*conn_, QStringLiteral("SELECT KOJI_ID FROM T_KOJI"));
    q.setReadOnly(true);
    q.open();
    while (q.next())
        m.existing.insert(q.value(0).toString());
}

// A project's own column comes first. An id that T_KOJI does not hold goes to the deleted
// projects' column if there is one. A project that exists but is no target gives null, and its
// amounts are left out.
const THaifuGrid::ProjectColumns* THaifuGrid::targetOf(const MonthRows& m, const QString& koji) const
{
    if (const ProjectColumns* c = columnsOf(koji))
        return c;
    return m.deleted && !m.existing.contains(koji) ? m.deleted : nullptr;
}

// The statement must also have a :D parameter for the month. take can be called repeatedly for one
// column, because different deleted projects share theirs, so callers add to a cell rather than
// assign it.
void THaifuGrid::eachTargetRow(const MonthRows& m, const QString& text,
                               const std::function<void(const sql::Query& q, const ProjectColumns& c)>& take)
{
    // The month's rows of a grouped read whose first column is the project, where it has a column.
    sql::Query q(*conn_, text);
    q.setReadOnly(true);
    q.setParam(QStringLiteral("D"), month_);
    q.open();
    while (q.next())
        if (const ProjectColumns* c = targetOf(m, q.value(0).toString()))
            take(q, *c);
}

// Only lines with SYOKEI_FLG null are summed, with or without tax according to komi. The common
// project's cost lands in its own column the same way and becomes the amount to be spread.
void THaifuGrid::readDirectCost(MonthRows& m, bool komi)
{
    // Every project's direct cost per line item in one grouped read.
    eachTargetRow(m,
                  QStringLiteral("SELECT KOJI_ID, SAIMOKU_ID, SUM(%1) FROM T_DENPYO"
                                 " WHERE SYUKEI_DATE = :D AND SYOKEI_FLG IS NULL GROUP BY KOJI_ID, SAIMOKU_ID")
                      .arg(komi ? QStringLiteral("KINGAKU_KOMI") : QStringLiteral("KINGAKU")),
                  [&](const sql::Query& q, const ProjectColumns& c) {
                      auto it = m.rows.find(QStringLiteral("S:") + q.value(1).toString());
                      if (it != m.rows.end())
                          MonthRows::addTo(it->second[c.tyoku], moneyOf_HaifuGrid(q.value(2)).toDouble());
                  });
}

// The sum is negated, so a discount of 500 enters as -500 and lowers the project's cost. The first
// project met with an account and sub-account creates the row; later ones add to their own columns
// in it.
void THaifuGrid::readDiscounts(MonthRows& m, bool komi)
{
    // Payment discounts by project, account and sub-account in one grouped read; a row per account
    // and sub-account.
    eachTargetRow(
        m,
        QStringLiteral("SELECT N.KOJI_ID, N.KAMOKU_ID, N.HOJO_KAMOKU_ID, MAX(K.KAMOKU_NAME), MAX(HK.HOJO_KAMOKU_CD),"
                       " MAX(HK.HOJO_KAMOKU_NAME), MAX(HK.ANBUN_KAMOKU_ID), -SUM(N.%1)"
                       " FROM T_KES_NEBIKI N LEFT OUTER JOIN T_KAMOKU K ON K.KAMOKU_ID = N.KAMOKU_ID"
                       " LEFT OUTER JOIN T_HOJO_KAMOKU HK ON HK.HOJO_KAMOKU_ID = N.HOJO_KAMOKU_ID"
                       " WHERE N.SYUKEI_DATE = :D GROUP BY N.KOJI_ID, N.KAMOKU_ID, N.HOJO_KAMOKU_ID")
            .arg(komi ? QStringLiteral("KESSAI_KOMI") : QStringLiteral("KESSAI")),
        [&](const sql::Query& q, const ProjectColumns& c) {
            const QString key = QStringLiteral("N:%1|%2").arg(q.value(1).toString(), q.value(2).toString());
            auto it = m.rows.find(key);
            if (it == m.rows.end()) {
                QVariantList& v = m.add(key);
                v[fSort_] = DiscountRow;
                v[fKamoku_] = q.value(1);
                v[fKamoku_ + 1] = q.value(3);
                v[fHojo_] = q.value(2);
                v[fHojoCd_] = q.value(4);
                v[fHojoCd_ + 1] = q.value(5);
                v[fAnbun_] = q.value(6);
                // All discount rows share this item id, so a ratio stored under it cannot say
                // which row it belongs to; the order returned by totalDirectCost() settles that.
                v[fSaimoku_] = DiscountId;
                v[fSaimokuCd_] = LastCode;
                v[fSaimokuName_] = QStringLiteral("支払値引");
                it = m.rows.find(key);
            }
            MonthRows::addTo(it->second[c.tyoku], moneyOf_HaifuGrid(q.value(7)).toDouble());
        });
}

// Besides the totals this sets the starting ratios and returns the discount rows' keys. The common
// project is not in projects_, so its cost does not enter the total.
QStringList THaifuGrid::totalDirectCost(MonthRows& m) const
{
    // Every row: its total of direct cost, ratios "0".
    QStringList discountOrder;
    for (auto& [key, v] : m.rows) {
        double kt = 0;
        for (const ProjectColumns& p : projects_) {
            kt += v[p.tyoku].toDouble();
            v[p.ritsu] = QStringLiteral("0");
        }
        v[common_.ritsu] = QStringLiteral("0");
        v[fKeiTyoku_] = Money(kt).toDouble();
        if (v[fSort_].toInt() == DiscountRow)
            discountOrder << key;
    }
    // The discount rows in grid order: the first takes the ratios stored under "9999999999".
    std::sort(discountOrder.begin(), discountOrder.end(), [&](const QString& a, const QString& b) {
        const QVariantList& x = m.rows[a];
        const QVariantList& y = m.rows[b];
        // These are the leading keys of the grid's index, so the first key here belongs to the
        // first discount row in the grid.
        return std::make_pair(x[fKamoku_].toString(), x[fHojoCd_].toString()) <
               std::make_pair(y[fKamoku_].toString(), y[fHojoCd_].toString());
    });
    return discountOrder;
}

// Puts the ratios of T_HAIFU into their cells and turns each row that receives one into a manual
// row. A ratio that is no number, empty text included, ends the load with an exception.
void THaifuGrid::readStoredRatios(MonthRows& m, const QStringList& discountOrder)
{
    // Stored ratios; repeated rows of one cell add up. Those of projects without a column are named.
    sql::Query q(*conn_, QStringLiteral(
        "SELECT H.SAIMOKU_ID, H.KOJI_ID, H.HAIFU_RITSU, H.CHANGE_FLG, K.KOJI_CD, K.KOJI_NAME_S"
        " FROM T_HAIFU H LEFT OUTER JOIN T_KOJI K ON K.KOJI_ID = H.KOJI_ID"
        " WHERE H.SYUKEI_DATE = :D ORDER BY H.KOJI_ID, H.SAIMOKU_ID, H.HAIFU_RITSU, H.CHANGE_FLG"));
    q.setReadOnly(true);
    q.setParam(QStringLiteral("D"), month_);
    q.open();
    QStringList print;
    QSet<QPair<QString, int>> landedCells;
    while (q.next()) {
        const QString saimoku = q.value(0).toString();
        const QString koji = q.value(1).toString();
        const QString text = q.value(2).toString();
        // Recorded before any row is skipped, since HAIFU_COMMIT() compares the whole month.
        // Columns, separators and sort order must stay as in storedFingerprint(), or an unchanged
        // month would look changed.
        print << QStringList{saimoku, koji, text, q.value(3).toString()}.join(QLatin1Char('\t'));
        QString key = QStringLiteral("S:") + saimoku;
        if (saimoku == DiscountId)
            key = discountOrder.isEmpty() ? QString() : discountOrder.first();
        // A ratio whose item has no row this month, or a discount ratio without a discount row, is
        // passed over without being named.
        auto it = m.rows.find(key);
        if (it == m.rows.end())
            continue;
        const ProjectColumns* c = targetOf(m, koji);
        // A ratio stored for the common project itself is listed here too. Any entry in stray_
        // makes HAIFU_COMMIT() refuse, because saving deletes the whole month and would lose
        // ratios the grid does not show.
        if (!c || c == &common_) {
            const bool known = q.value(4).isValid() && !q.value(4).isNull();
            const QString name = known ? QStringLiteral("%1 %2").arg(q.value(4).toString(), q.value(5).toString()) : koji;
            if (!stray_.contains(name))
                stray_ << name;
            continue;
        }
        QVariantList& v = it->second;
        // This mark makes CALC_HAIFU_HAIFU() work from the stored ratios instead of the engine's
        // shares.
        v[fTyosei_] = Mark;
        if (q.value(3).toString() == QLatin1String("1"))
            v[fChange_] = Mark;
        bool ok = false;
        const double add = percentOf(text, &ok);
        if (!ok)
            throw DataSetError(QStringLiteral("配賦率「%1」は数値ではありません。").arg(text), QStringLiteral("HAIFU_RITSU"));
        // A cell's first stored text is kept as stored; repeated rows add up.
        if (landedCells.contains({key, c->ritsu}))
            v[c->ritsu] = ratioText(static_cast<long double>(percentOf(v[c->ritsu].toString())) + add);
        else
            v[c->ritsu] = text.trimmed();
        // The cell already held "0" from totalDirectCost(), so its text cannot tell a first ratio
        // from a repeated one; this set does. Rows of 30 and 20 for one cell give "50", also when
        // two deleted projects share the column.
        landedCells.insert({key, c->ritsu});
    }
    fingerprint_ = print.join(QLatin1Char('\n'));
}

// The total rows get their keys and names only; their amounts come from CALC_HAIFU_SUB_TATEKEI().
void THaifuGrid::appendTotals()
{
    auto total = [&](int sort, const QString& kamoku, const QString& name) {
        CDS_HAIFU->append();
        CDS_HAIFU->field(fSort_)->setValue(sort);
        CDS_HAIFU->field(fKamoku_)->setValue(kamoku);
        CDS_HAIFU->field(fHojo_)->setValue(DiscountId);
        CDS_HAIFU->field(fHojoCd_)->setValue(LastCode);
        CDS_HAIFU->field(fSaimoku_)->setValue(DiscountId);
        CDS_HAIFU->field(fSaimokuCd_)->setValue(LastCode);
        CDS_HAIFU->field(fSaimokuName_)->setValue(name);
        CDS_HAIFU->post();
    };
    for (int a = 0; a < 4; ++a)
        total(AccountTotalRow, kAccounts[a], kTotalNames[a]);
    // The month total borrows account 450 to sort behind the last account's total; the totals
    // routine recognises it by SORT_ID, not by account.
    total(MonthTotalRow, kAccounts[3], QStringLiteral("月　 　　　計"));
}

// Sums the engine's shares per grid row and project. One grid row can gather several common rows,
// so shares are taken row by row and then added, not worked out from the summed amount.
void THaifuGrid::computeEngineShares()
{
    // The engine's own reading of the month; automatic rows show exactly what it allocates.
    costing::RunOptions o;
    o.taxIncludedBasis = costing::RunOptions::taxIncluded(HaifuTaxFlg);
    o.withCommon = true;
    const int m = costing::monthKey(month_);
    const auto run = costing::CostRun::load(*conn_, costing::MonthRange{m, m}, o);
    const AllocationBasis& basis = run->basis();
    struct Acc {
        QHash<QString, Money> share;
        QHash<QString, QString> ratio;
        Money amount = Money::zero();
        int bases = 0;
        int lastBasis = -2;
    };
    QHash<QString, Acc> acc;
    for (const costing::CommonRow& row : run->commonRows()) {
        if (row.month != m)
            continue;
        const QString key = row.discount
                                ? QStringLiteral("N:%1|%2").arg(row.kamokuId, row.hojoKamokuId)
                                : QStringLiteral("S:") + row.saimokuId;
        // The tax basis follows the same setting as the grid's amounts, and a discount is negated
        // as in readDiscounts(), so shares and amounts agree in sign.
        Money amount = o.taxIncludedBasis ? row.gross.orZero() : row.net.orZero();
        if (row.discount)
            amount = -amount;
        Acc& a = acc[key];
        a.amount += amount;
        // Counts changes between neighbouring rows, not distinct accounts, which is enough because
        // only "more than one" is asked for later.
        if (a.lastBasis != row.anbunAccount) {
            ++a.bases;
            a.lastBasis = row.anbunAccount;
        }
        for (const QString& koji : basis.automaticCandidates(m, row.anbunAccount)) {
            const costing::Ratio r = basis.automaticRatio(m, row.anbunAccount, koji);
            if (!r.givesShare())
                continue;
            Money& s = a.share[koji];
            // A new entry starts as null money, so it needs orZero() before the first addition.
            s = s.orZero() + AllocationBasis::share(amount, r);
            // The first common row's ratio is kept; it serves the whole grid row as long as the
            // proration account does not change.
            if (!a.ratio.contains(koji))
                a.ratio.insert(koji, ratioText(100.0L * static_cast<long double>(r.n) / static_cast<long double>(r.d)));
        }
    }
    for (auto it = acc.cbegin(); it != acc.cend(); ++it) {
        QHash<QString, AutoShare>& out = engine_[it.key()];
        const Acc& a = it.value();
        for (auto s = a.share.cbegin(); s != a.share.cend(); ++s) {
            // In the mixed case, shares of 500 on 1,000 and 750 on 3,000 make 1,250 of 4,000, a
            // ratio of 31.25. If the amounts cancel out to zero, the first ratio stays, which
            // avoids a division by zero.
            QString ratio = a.ratio.value(s.key());
            // Lines of one item on sub-accounts with different proration accounts: the ratio of the whole.
            if (a.bases > 1 && a.amount != Money::zero())
                ratio = ratioText(100.0L * s.value().toLongDouble() / a.amount.toLongDouble());
            out.insert(s.key(), AutoShare{ratio, s.value()});
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The three routines

void THaifuGrid::CALC_HAIFU_HAIFU()
{
    // The clone walks without the grid's filter, so rows hidden by toggleFilter() are calculated
    // too, and the grid's current row stays where it is.
    auto c = CDS_HAIFU->clone(ClientDataSet::CloneMode::ResetView);
    c->disableControls();  // no cell signals from the walk
    for (c->first(); !c->eof(); c->next()) {
        if (c->field(fSort_)->asInt() >= AccountTotalRow)
            continue;
        // This is the amount to spread; a row without one keeps its cells as they are.
        const Money a = cell(*c, common_.sum);
        if (a == Money::zero())
            continue;
        const bool manual = !c->field(fTyosei_)->asString().isEmpty();
        // A manual row is given no engine entry, and its ratio texts are read below but not
        // overwritten.
        const auto engine = manual ? engine_.cend() : engine_.constFind(rowKey(*c));
        c->edit();
        for (const ProjectColumns& p : projects_) {
            Money share = Money::zero();
            if (manual) {
                const QString t = c->field(p.ritsu)->asString();
                if (!t.isEmpty()) {
                    bool ok = false;
                    const double pct = t.trimmed().toDouble(&ok);
                    if (!ok)
                        throw DataSetError(QStringLiteral("配賦率「%1」は数値ではありません。").arg(t),
                                           QStringLiteral("HAIFU_RITSU"));
                    // The share follows from the ratio text, because T_HAIFU stores ratios and no
                    // amounts: 25 percent of 1,000 gives 250. An empty ratio leaves the share at
                    // zero.
                    share = Money(a.toLongDouble() / 100.0L * static_cast<long double>(pct));
                }
            } else {
                // This default covers a row the engine does not know and a project it gives no
                // share; writing it replaces what an earlier manual ratio left.
                AutoShare s{QStringLiteral("0"), Money::zero()};
                if (engine != engine_.cend())
                    s = engine->value(p.kojiId, s);
                putText(c->field(p.ritsu), s.ratio);
                share = s.share;
            }
            putMoney(c->field(p.haifu), share, false);
            putMoney(c->field(p.sum), cell(*c, p.tyoku) + share, false);
        }
        c->post();
    }
}

void THaifuGrid::CALC_HAIFU_SUB_YOKOKEI()
{
    // Adds up each row across the receiving projects. With 1,000 of common cost and shares of 500
    // and 250, KEI_HAIFU is 750, MI_HAIFU is 250 and KEI_HAIFU_RITSU is 75.
    auto c = CDS_HAIFU->clone(ClientDataSet::CloneMode::ResetView);
    c->disableControls();  // no cell signals from the walk
    for (c->first(); !c->eof(); c->next()) {
        Money kt = Money::zero(), kh = Money::zero(), k = Money::zero();
        for (const ProjectColumns& p : projects_) {
            kt += cell(*c, p.tyoku);
            kh += cell(*c, p.haifu);
            k += cell(*c, p.sum);
        }
        const Money a = cell(*c, common_.sum);
        // The test for zero avoids a division by zero on rows without common cost.
        const Money r = a != Money::zero() ? rounding::Roundoff(kh.toLongDouble() / a.toLongDouble() * 100.0L)
                                           : Money::zero();
        const Money m = rounding::Roundoff((a - kh).toLongDouble());
        c->edit();
        // A remainder of zero empties the cell; findUnallocated() searches for rows where it is
        // not zero.
        putMoney(c->field(fMi_), m, true);
        putMoney(c->field(fKeiTyoku_), kt, false);
        putMoney(c->field(fKeiHaifu_), kh, false);
        if (c->field(fSort_)->asInt() < AccountTotalRow)
            putText(c->field(fKeiRitsu_), QString::number(qint64(r.toDouble())));
        putMoney(c->field(fKei_), k, false);
        c->post();
    }
}

void THaifuGrid::CALC_HAIFU_SUB_TATEKEI()
{
    // MI_HAIFU and KEI are set per row by CALC_HAIFU_SUB_YOKOKEI(), so that routine has to run
    // first for their totals to be current.
    std::vector<int> summed;
    auto addProject = [&](const ProjectColumns& p) { summed.insert(summed.end(), {p.haifu, p.tyoku, p.sum}); };
    addProject(common_);
    for (const ProjectColumns& p : projects_)
        addProject(p);
    summed.push_back(fMi_);
    summed.push_back(fKei_);
    const size_t n = summed.size();
    // The table is flat, with n cells per slot. With two projects n is 3 × 3 + 2 = 11, so column 4
    // of account slot 2 sits at 2 × 11 + 4 = 26.
    std::vector<Money> totals(5 * n, Money::zero());  // four accounts, then the month

    auto c = CDS_HAIFU->clone(ClientDataSet::CloneMode::ResetView);
    c->disableControls();  // no cell signals from the walk
    for (c->first(); !c->eof(); c->next()) {
        // Adding the old values of total rows would count each amount again.
        if (c->field(fSort_)->asInt() >= AccountTotalRow)
            continue;
        c->edit();
        // The sums are renewed before they are added up below, so the totals include shares that
        // have just changed.
        putMoney(c->field(common_.sum), cell(*c, common_.tyoku) + cell(*c, common_.haifu), true);
        for (const ProjectColumns& p : projects_)
            putMoney(c->field(p.sum), cell(*c, p.tyoku) + cell(*c, p.haifu), true);
        c->post();
        // A row on an account outside the four enters the month total but no account total.
        const int a = accountSlot(c->field(fKamoku_)->asString());
        for (size_t i = 0; i < n; ++i) {
            const Money v = cell(*c, summed[i]);
            if (a >= 0)
                totals[size_t(a) * n + i] += v;
            totals[4 * n + i] += v;
        }
    }
    for (c->first(); !c->eof(); c->next()) {
        const int sort = c->field(fSort_)->asInt();
        int slot = -1;
        if (sort == MonthTotalRow)
            slot = 4;
        else if (sort == AccountTotalRow)
            slot = accountSlot(c->field(fKamoku_)->asString());
        if (slot < 0)
            continue;
        c->edit();
        for (size_t i = 0; i < n; ++i)
            putMoney(c->field(summed[i]), totals[size_t(slot) * n + i], true);
        c->post();
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

bool THaifuGrid::isTotalRow() const
{
    // Also true when there is no row at all, so commands that ask this first refuse on a closed or
    // empty grid.
    return !CDS_HAIFU->isActive() || CDS_HAIFU->isEmpty() || CDS_HAIFU->field(fSort_)->asInt() >= AccountTotalRow;
}

bool THaifuGrid::isManual() const
{
    // Any text in TYOSEI_FLG counts, as in CALC_HAIFU_HAIFU(), while HAIFU_COMMIT() saves only
    // rows that hold Mark itself.
    return CDS_HAIFU->isActive() && !CDS_HAIFU->isEmpty() && !CDS_HAIFU->field(fTyosei_)->asString().isEmpty();
}

Money THaifuGrid::commonAmount() const
{
    if (!CDS_HAIFU->isActive() || CDS_HAIFU->isEmpty() || common_.tyoku < 0)
        return Money::zero();
    return cell(*CDS_HAIFU, common_.tyoku);
}

// Only the mark changes: the automatic ratios and shares stay in the row as a starting point for
// typing. A row that is already manual, a total row or one without common cost returns false
// unchanged.
bool THaifuGrid::A_MANUAL()
{
    if (isManual() || isTotalRow() || commonAmount() == Money::zero())
        return false;
    CDS_HAIFU->edit();
    CDS_HAIFU->field(fTyosei_)->setValue(Mark);
    CDS_HAIFU->post();
    return true;
}

// With the marks gone, CALC_HAIFU_HAIFU() takes the engine's ratios and shares kept since load(),
// so nothing is read again. Shares must be in place before the row sums, and those before the
// totals.
void THaifuGrid::A_AUTO()
{
    if (isTotalRow())
        return;
    CDS_HAIFU->disableControls();
    CDS_HAIFU->edit();
    CDS_HAIFU->field(fTyosei_)->clear();
    CDS_HAIFU->field(fChange_)->clear();
    CDS_HAIFU->post();
    CALC_HAIFU_HAIFU();
    CALC_HAIFU_SUB_YOKOKEI();
    CALC_HAIFU_SUB_TATEKEI();
    CDS_HAIFU->enableControls();
}

// Returns every row to automatic, including those the filter hides, which is why the marks are
// cleared through a clone.
void THaifuGrid::A_REC_INI()
{
    CDS_HAIFU->disableControls();
    {
        auto c = CDS_HAIFU->clone(ClientDataSet::CloneMode::ResetView);
        c->disableControls();  // no cell signals from the walk
        for (c->first(); !c->eof(); c->next()) {
            c->edit();
            c->field(fTyosei_)->clear();
            c->field(fChange_)->clear();
            c->post();
        }
    }
    CALC_HAIFU_HAIFU();
    CALC_HAIFU_SUB_YOKOKEI();
    CALC_HAIFU_SUB_TATEKEI();
    CDS_HAIFU->enableControls();
}

// Takes a typed share and derives the ratio from it, the reverse of CALC_HAIFU_HAIFU(). The
// current row must be manual and have common cost, and the common project's own column is refused.
// When false is returned, nothing has been changed.
bool THaifuGrid::setTypedAmount(const QString& kojiId, const QString& text)
{
    const ProjectColumns* p = columnsOf(kojiId);
    if (!p || p == &common_ || !isManual() || commonAmount() == Money::zero())
        return false;
    Money share;
    if (!text.trimmed().isEmpty()) {
        bool ok = false;
        QString t = text.trimmed();
        t.remove(QLatin1Char(','));
        const double v = t.toDouble(&ok);
        if (!ok)
            return false;
        share = Money(v);
    }
    const Money a = cell(*CDS_HAIFU, common_.sum);
    CDS_HAIFU->edit();
    Field* haifu = CDS_HAIFU->field(p->haifu);
    if (share.isNull())
        haifu->clear();
    else
        haifu->setValue(share.toDouble());
    // A typed 1,250 on a common cost of 5,000 gives "25". The ratio is what gets saved; the next
    // load works the amount out from it.
    const QString ratio = share.isNull() || a == Money::zero()
                              ? QStringLiteral("0")
                              : ratioText(share.toLongDouble() / a.toLongDouble() * 100.0L);
    CDS_HAIFU->field(p->ritsu)->setValue(ratio);
    putMoney(CDS_HAIFU->field(p->sum), cell(*CDS_HAIFU, p->tyoku) + share.orZero(), false);
    CDS_HAIFU->post();
    // CALC_HAIFU_HAIFU() is not run here, since it would replace the typed amount with one worked
    // out from the ratio text.
    CALC_HAIFU_SUB_YOKOKEI();
    CALC_HAIFU_SUB_TATEKEI();
    return true;
}

// Makes the current row manual and spreads its common cost in proportion to the direct cost of the
// chosen items. If these cost 600 on one project and 200 on another, the ratios are 75 and 25, and
// 1,000 splits into 750 and 250.
bool THaifuGrid::recomputeFromItems(const QSet<QString>& saimokuIds)
{
    if (isTotalRow() || commonAmount() == Money::zero())
        return false;
    CDS_HAIFU->disableControls();
    std::vector<long double> s(projects_.size(), 0);
    long double t = 0;
    {
        auto c = CDS_HAIFU->clone(ClientDataSet::CloneMode::ResetView);
        c->disableControls();  // no cell signals from the walk
        for (c->first(); !c->eof(); c->next()) {
            // Discount and total rows stay out of the proportion even though they also carry
            // direct cost.
            if (c->field(fSort_)->asInt() != LineRow || !saimokuIds.contains(c->field(fSaimoku_)->asString()))
                continue;
            for (size_t i = 0; i < projects_.size(); ++i) {
                const long double v = cell(*c, projects_[i].tyoku).toLongDouble();
                s[i] += v;
                t += v;
            }
        }
    }
    const Money a = cell(*CDS_HAIFU, common_.sum);
    CDS_HAIFU->edit();
    CDS_HAIFU->field(fTyosei_)->setValue(Mark);
    CDS_HAIFU->field(fChange_)->clear();
    for (size_t i = 0; i < projects_.size(); ++i) {
        const ProjectColumns& p = projects_[i];
        // Chosen items without any direct cost give no proportion, so ratio and share become zero
        // instead of dividing by zero.
        const long double r = t != 0 ? s[i] / t : 0;
        const Money share = t != 0 ? Money(a.toLongDouble() * r) : Money::zero();
        putText(CDS_HAIFU->field(p.ritsu), ratioText(r * 100));
        putMoney(CDS_HAIFU->field(p.haifu), share, false);
        putMoney(CDS_HAIFU->field(p.sum), t != 0 ? cell(*CDS_HAIFU, p.tyoku) + share : Money::zero(), false);
    }
    CDS_HAIFU->post();
    CALC_HAIFU_SUB_YOKOKEI();
    CALC_HAIFU_SUB_TATEKEI();
    CDS_HAIFU->enableControls();
    return true;
}

// Spreads every row that has common cost over the projects marked in CDS_HAIFU_KOJI, in proportion
// to their direct cost on the row's proration account. Automatic and manual rows alike are
// overwritten and end up manual.
void THaifuGrid::recomputeFromProjects()
{
    QSet<QString> chosen;
    {
        const int id = CDS_HAIFU_KOJI->fieldByName(QStringLiteral("KOJI_ID")).index();
        const int ch = CDS_HAIFU_KOJI->fieldByName(QStringLiteral("CHOICE")).index();
        auto k = CDS_HAIFU_KOJI->clone(ClientDataSet::CloneMode::ResetView);
        k->disableControls();  // no cell signals from the walk
        for (k->first(); !k->eof(); k->next())
            if (k->field(ch)->asString() == Mark)
                chosen.insert(k->field(id)->asString());
    }
    CDS_HAIFU->disableControls();
    auto c = CDS_HAIFU->clone(ClientDataSet::CloneMode::ResetView);
    c->disableControls();  // no cell signals from the walk
    // Per account: the chosen projects' direct cost on its total row and their sum.
    std::vector<std::vector<Money>> kept(4, std::vector<Money>(projects_.size(), Money::zero()));
    // This takes only the chosen projects, while kept has all of them. With 300, 100 and 600 on an
    // account and the first two chosen, the base is 400 and the ratios become 75, 25 and 0.
    std::vector<Money> base(4, Money::zero());
    for (c->first(); !c->eof(); c->next()) {
        // The basis is read from the account total rows, so they must be current from the last
        // CALC_HAIFU_SUB_TATEKEI().
        if (c->field(fSort_)->asInt() != AccountTotalRow)
            continue;
        const int a = accountSlot(c->field(fKamoku_)->asString());
        if (a < 0)
            continue;
        for (size_t i = 0; i < projects_.size(); ++i) {
            kept[size_t(a)][i] = cell(*c, projects_[i].tyoku);
            if (chosen.contains(projects_[i].kojiId))
                base[size_t(a)] += kept[size_t(a)][i];
        }
    }
    for (c->first(); !c->eof(); c->next()) {
        if (c->field(fSort_)->asInt() >= AccountTotalRow)
            continue;
        const Money amount = cell(*c, common_.sum);
        if (amount == Money::zero())
            continue;
        // The basis follows ANBUN_KAMOKU_ID, not the row's own account; a row without one is
        // spread on 450.
        const size_t a = size_t(basisAccount(c->field(fAnbun_)->asString()));
        const Money b = base[a];
        c->edit();
        c->field(fTyosei_)->setValue(Mark);
        for (size_t i = 0; i < projects_.size(); ++i) {
            const ProjectColumns& p = projects_[i];
            QString ratio = QStringLiteral("0");
            // Projects not chosen, and all projects when the base is zero, keep the ratio "0" and
            // so lose any earlier share.
            if (chosen.contains(p.kojiId) && b != Money::zero())
                ratio = ratioText(kept[a][i].toLongDouble() * 100.0L / b.toLongDouble());
            putText(c->field(p.ritsu), ratio);
            // Worked out from the ratio text rather than from the exact quotient, so the share
            // agrees with the text that gets saved.
            const Money share = Money(amount.toLongDouble() * static_cast<long double>(percentOf(ratio)) / 100.0L);
            putMoney(c->field(p.haifu), share, false);
            putMoney(c->field(p.sum), cell(*c, p.tyoku) + share, false);
        }
        c->post();
    }
    c.reset();
    CALC_HAIFU_SUB_YOKOKEI();
    CALC_HAIFU_SUB_TATEKEI();
    CDS_HAIFU->enableControls();
}

void THaifuGrid::toggleFilter()
{
    if (CDS_HAIFU->isFiltered()) {
        CDS_HAIFU->setFilter(QString());
        CDS_HAIFU->setFiltered(false);
    } else {
        // The field name spells out CommonId and the naming pattern of buildStructure(), so a
        // change to either must be made here as well.
        CDS_HAIFU->setFilter(QStringLiteral("SORT_ID >= 4 OR KOJI0000000000_TYOKU <> 0"));
        CDS_HAIFU->setFiltered(true);
    }
}

bool THaifuGrid::findUnallocated()
{
    // Only rows in view are searched, from the top and with total rows included, so a repeated
    // call stops at the same row until its remainder is gone.
    for (int r = 0; r < CDS_HAIFU->viewRowCount(); ++r) {
        const QVariant v = CDS_HAIFU->cellValue(r, fMi_);
        if (moneyOf_HaifuGrid(v) != Money::zero()) {
            CDS_HAIFU->setCurrentRow(r);
            return true;
        }
    }
    return false;
}

// Returns a flat list: accounts, then sub-accounts, then items, each below the top level with its
// parent's id. A node appears only if its id occurs in the grid and its parent was accepted, so
// items the master does not hold are absent.
QList<THaifuGrid::BasisNode> THaifuGrid::basisTree()
{
    QSet<QString> kamoku, hojo, saimoku;
    {
        auto c = CDS_HAIFU->clone(ClientDataSet::CloneMode::ResetView);
        c->disableControls();  // no cell signals from the walk
        for (c->first(); !c->eof(); c->next()) {
            kamoku.insert(c->field(fKamoku_)->asString());
            hojo.insert(c->field(fHojo_)->asString());
            saimoku.insert(c->field(fSaimoku_)->asString());
        }
    }
    QList<BasisNode> out;
    QSet<QString> haveKamoku, haveHojo;
    auto read = [&](const QString& text, const std::function<void(sql::Query&)>& row) {
        sql::Query q(*conn_, text);
        q.setReadOnly(true);
        q.open();
        while (q.next())
            row(q);
    };
    // The three reads must stay in this order, because each one checks parents against the set
    // filled by the read before it.
    read(QStringLiteral("SELECT KAMOKU_ID, KAMOKU_NAME FROM T_KAMOKU ORDER BY KAMOKU_ID"), [&](sql::Query& q) {
        const QString id = q.value(0).toString();
        if (!kamoku.contains(id))
            return;
        haveKamoku.insert(id);
        out << BasisNode{0, id, q.value(1).toString(), QString()};
    });
    read(QStringLiteral("SELECT HOJO_KAMOKU_ID, HOJO_KAMOKU_NAME, KAMOKU_ID FROM T_HOJO_KAMOKU"
                        " ORDER BY KAMOKU_ID, HOJO_KAMOKU_CD"),
         [&](sql::Query& q) {
             const QString id = q.value(0).toString();
             const QString parent = q.value(2).toString();
             if (!hojo.contains(id) || !haveKamoku.contains(parent))
                 return;
             haveHojo.insert(id);
             out << BasisNode{1, id, q.value(1).toString(), parent};
         });
    read(QStringLiteral("SELECT SAIMOKU_ID, SAIMOKU_NAME, HOJO_KAMOKU_ID FROM T_SAIMOKU"
                        " ORDER BY HOJO_KAMOKU_ID, SAIMOKU_CD"),
         [&](sql::Query& q) {
             const QString id = q.value(0).toString();
             const QString parent = q.value(2).toString();
             if (!saimoku.contains(id) || !haveHojo.contains(parent))
                 return;
             out << BasisNode{2, id, q.value(1).toString(), parent};
         });
    return out;
}

// ---------------------------------------------------------------------------------------------
// Saving

bool THaifuGrid::beforeFiscalStart(const QDate& syukeiDate)
{
    // No company row or an empty KISYU means no limit. The start date itself is still allowed;
    // only earlier dates count as before it.
    sql::Query q(*conn_, QStringLiteral("SELECT KISYU FROM T_KAISYA"));
    q.setReadOnly(true);
    q.open();
    if (!q.next())
        return false;
    const QVariant v = q.value(0);
    if (!v.isValid() || v.isNull())
        return false;
    // The column can arrive as a date or with a time, of which only the date part is compared.
    const QDate kisyu = v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
    return kisyu.isValid() && syukeiDate < kisyu;
}

// Reads the month's stored ratios inside the caller's transaction and joins them as
// readStoredRatios() does. Sorting by all four columns makes equal content give equal text,
// whatever order the rows were inserted in.
QString THaifuGrid::storedFingerprint(sql::Transaction* tx)
{
    sql::Query q(*conn_, QStringLiteral("SELECT H.SAIMOKU_ID, H.KOJI_ID, H.HAIFU_RITSU, H.CHANGE_FLG FROM T_HAIFU H"
                                        " WHERE H.SYUKEI_DATE = :D"
                                        " ORDER BY H.KOJI_ID, H.SAIMOKU_ID, H.HAIFU_RITSU, H.CHANGE_FLG"));
    q.setParam(QStringLiteral("D"), month_);
    q.open(tx);
    QStringList print;
    while (q.next())
        print << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString()}
                     .join(QLatin1Char('\t'));
    return print.join(QLatin1Char('\n'));
}

// Replaces the month's rows in T_HAIFU with the ratios of the manual rows; automatic rows are not
// stored and are worked out afresh at load. The checks before the transaction return without
// touching the table.
THaifuGrid::CommitResult THaifuGrid::HAIFU_COMMIT(const QDate& syukeiDate)
{
    if (!loaded_ || syukeiDate != month_)
        return CommitResult::NotLoaded;
    if (!stray_.isEmpty())
        return CommitResult::StrayProjects;
    if (beforeFiscalStart(syukeiDate))
        return CommitResult::BeforeFiscalStart;
    // With a transaction already open on the connection the save fails, rather than mixing its own
    // commit with that work.
    if (conn_->inTransaction())
        return CommitResult::Failed;
    // An edit still open on the current row is posted first, so that the walk below saves its
    // values.
    if (CDS_HAIFU->state() == ClientDataSet::State::Edit || CDS_HAIFU->state() == ClientDataSet::State::Insert)
        CDS_HAIFU->post();
    CDS_HAIFU->disableControls();
    CommitResult result = CommitResult::Failed;
    QString saved;
    try {
        sql::TransactionOptions o;
        o.isolation = sql::Isolation::ReadCommitted;
        auto tx = conn_->startTransaction(19, o);
        // Compares the stored rows with those seen at load or at the last save. A difference means
        // the month was changed meanwhile, and going on would overwrite that change.
        if (storedFingerprint(tx.get()) != fingerprint_) {
            tx->rollback();
            // This early return does not reach the call at the end of the method, so it has to
            // enable the controls itself.
            CDS_HAIFU->enableControls();
            return CommitResult::Conflict;
        }
        {
            // The whole month is deleted, so ratios of rows that have become automatic disappear
            // from the table too.
            sql::Query del(*conn_, QStringLiteral("DELETE FROM T_HAIFU WHERE SYUKEI_DATE = :D"));
            del.setParam(QStringLiteral("D"), month_);
            del.exec(tx.get());
        }
        sql::Query ins(*conn_, QStringLiteral("INSERT INTO T_HAIFU (SYUKEI_DATE, SAIMOKU_ID, KOJI_ID, HAIFU_RITSU,"
                                              " CHANGE_FLG) VALUES (:D, :SAIMOKU_ID, :KOJI_ID, :HAIFU_RITSU, :CHANGE_FLG)"));
        // Every row, also those the row filter hides.
        auto c = CDS_HAIFU->clone(ClientDataSet::CloneMode::ResetView);
        c->disableControls();  // no cell signals from the walk
        for (c->first(); !c->eof(); c->next()) {
            if (c->field(fSort_)->asInt() >= AccountTotalRow || c->field(fTyosei_)->asString() != Mark)
                continue;
            const QString saimoku = c->field(fSaimoku_)->asString();
            const QString flag = c->field(fChange_)->asString() == Mark ? QStringLiteral("1") : QStringLiteral("0");
            for (const ProjectColumns& p : projects_) {
                const QString text = c->field(p.ritsu)->asString();
                // Zeros need no stored row, since totalDirectCost() starts every ratio cell at "0"
                // on the next load.
                if (text == QLatin1String("0") || text.isEmpty())
                    continue;
                ins.setParam(QStringLiteral("D"), month_);
                ins.setParam(QStringLiteral("SAIMOKU_ID"), saimoku);
                ins.setParam(QStringLiteral("KOJI_ID"), p.kojiId);
                ins.setParam(QStringLiteral("HAIFU_RITSU"), text);
                ins.setParam(QStringLiteral("CHANGE_FLG"), flag);
                ins.exec(tx.get());
            }
        }
        c.reset();
        // Read back before the commit but taken over as fingerprint_ only after it has succeeded.
        // A further save then compares with the new state without a reload, and a failed commit
        // leaves the old fingerprint in force.
        saved = storedFingerprint(tx.get());
        tx->commit();
        fingerprint_ = saved;
        result = CommitResult::Saved;
    } catch (const sql::DbError& e) {
        // Rows another user's save of the month holds are rows that user is changing.
        result = e.kind() == sql::DbError::Kind::LockConflict ? CommitResult::Conflict : CommitResult::Failed;
    } catch (const std::exception&) {
        result = CommitResult::Failed;
    }
    CDS_HAIFU->enableControls();
    return result;
}
