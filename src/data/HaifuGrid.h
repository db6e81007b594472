#pragma once
// The monthly common-cost allocation grid: one row per common line item and payment-discount group of
// the month plus account and month total rows; per target project its ratio, share, direct cost and
// sum. Automatic rows show what the cost engine allocates (its rule in AllocationRule); manual rows
// take hand-set ratios, which HAIFU_COMMIT stores in T_HAIFU, the only table written here.
// Field names stay "KOJI<id>_HAIFU_RITSU" … as exports show them, but the routines work from the
// column table. Throws sql::DbError for database failures (loading), DataSetError for bad data.
#include <dataset/ClientDataSet.h>
#include <platform/Money.h>

#include <QDate>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <vector>

namespace sql {
class Connection;
class Query;
}

class THaifuGrid : public QObject {
    Q_OBJECT
public:
    explicit THaifuGrid(sql::Connection* conn, QObject* parent = nullptr);
    ~THaifuGrid() override;

    // Row kinds (SORT_ID).
    static constexpr int LineRow = 0, DiscountRow = 1, AccountTotalRow = 4, MonthTotalRow = 7;
    static const QString CommonId;     // "0000000000"
    static const QString DeletedId;    // "-000000001": the column of deleted projects
    static const QString DiscountId;   // "9999999999"
    static const QString Mark;         // "●"
    static const QString LastCode;     // five times 黑: sorts after every code

    // One target project's four columns (field indexes of CDS_HAIFU).
    struct ProjectColumns {
        QString kojiId;
        int ritsu = -1, haifu = -1, tyoku = -1, sum = -1;
    };

    ClientDataSet* CDS_HAIFU;       // the grid
    ClientDataSet* CDS_HAIFU_KOJI;  // the target projects, CHOICE "●" = chosen
    QStringList KOJI_COLOR_LIST;    // "KOJI_ID=KOJI_COLOR" per target
    // The main window's setting: "税込" takes amounts with tax.
    QString HaifuTaxFlg = QStringLiteral("税込");

    // --- loading (the screen's A_DATA_OPEN)
    // Builds the grid for the month of syukeiDate. On an error the grid keeps what was built, the
    // error's text is in loadError() and the month cannot be registered.
    bool load(const QDate& syukeiDate);
    bool isLoaded() const { return loaded_; }
    const QString& loadError() const { return loadError_; }
    // Projects of stored ratios that are no target of the month ("code name" each); registering is refused.
    const QStringList& strayProjects() const { return stray_; }
    QDate month() const { return month_; }

    const std::vector<ProjectColumns>& projects() const { return projects_; }  // without the common project
    const ProjectColumns& common() const { return common_; }
    const ProjectColumns* columnsOf(const QString& kojiId) const;
    // The project whose column a field of the grid belongs to ("" for none).
    QString projectOfField(int fieldIndex) const;

    // --- the three routines (every row, whatever filter is on)
    void CALC_HAIFU_HAIFU();
    void CALC_HAIFU_SUB_YOKOKEI();
    void CALC_HAIFU_SUB_TATEKEI();
    // Ratio display: "0" for empty or non-numeric text, else one decimal at most.
    static QString HAIFU_RITSUGetText(const QString& stored);
    // The general number format of ratios (15 significant digits).
    static QString ratioText(long double percent);

    // --- commands on the current row of CDS_HAIFU
    bool isTotalRow() const;
    bool isManual() const;
    Money commonAmount() const;  // KOJI0000000000_TYOKU of the current row
    // F1: false when the row cannot be made manual (total row, no common amount, already manual).
    bool A_MANUAL();
    void A_AUTO();
    void A_REC_INI();
    // The typed amount of a project on the current manual row; empty text clears the share.
    // False for text that is no number (nothing changes).
    bool setTypedAmount(const QString& kojiId, const QString& text);
    // F2: ratios of the current row from the direct cost of the given line items.
    bool recomputeFromItems(const QSet<QString>& saimokuIds);
    // F5: every row with a common amount from the chosen projects' direct cost in its basis account.
    void recomputeFromProjects();
    // F6.
    void toggleFilter();
    // The first row (in view order) with something unallocated; the cursor moves there. False when none.
    bool findUnallocated();

    // The basis picker's tree: accounts with a row in the grid (total rows included, so the four
    // accounts always), their sub-accounts and line items with rows; a node whose parent is missing
    // is left out. Level 0 account, 1 sub-account, 2 line item; parents precede their children.
    struct BasisNode {
        int level = 0;
        QString id;
        QString name;
        QString parentId;
    };
    QList<BasisNode> basisTree();

    // --- saving
    enum class CommitResult { Saved, NotLoaded, StrayProjects, BeforeFiscalStart, Conflict, Failed };
    // Replaces the month's stored ratios with every manual row (filter or not) in one transaction.
    CommitResult HAIFU_COMMIT(const QDate& syukeiDate);
    // Whether the month lies before the company's fiscal start.
    bool beforeFiscalStart(const QDate& syukeiDate);

    // The engine's allocation of an automatic row: per project its ratio text and share.
    struct AutoShare {
        QString ratio;
        Money share;
    };

private:
    QString storedFingerprint(sql::Transaction* tx);
    void buildTargets();
    void buildStructure();
    void fillAmounts();
    // The steps of fillAmounts, over the month's rows as they are read.
    struct MonthRows;
    void readLineItems(MonthRows& m);
    void readTargets(MonthRows& m);
    const ProjectColumns* targetOf(const MonthRows& m, const QString& koji) const;
    void eachTargetRow(const MonthRows& m, const QString& text,
                       const std::function<void(const sql::Query& q, const ProjectColumns& c)>& take);
    void readDirectCost(MonthRows& m, bool komi);
    void readDiscounts(MonthRows& m, bool komi);
    QStringList totalDirectCost(MonthRows& m) const;  // the discount rows' keys in grid order
    void readStoredRatios(MonthRows& m, const QStringList& discountOrder);
    void fillStored();
    void appendTotals();
    void computeEngineShares();
    void beforePost(ClientDataSet& ds);
    QString rowKey(const ClientDataSet& ds) const;
    static int basisAccount(const QString& anbun);
    Money cell(const ClientDataSet& ds, int field) const;

    sql::Connection* conn_;
    QDate month_;
    bool loaded_ = false;
    QString loadError_;
    QStringList stray_;
    QString fingerprint_;
    std::vector<ProjectColumns> projects_;
    ProjectColumns common_;
    QHash<QString, int> byProject_;  // KOJI_ID → index in projects_ (-1 common)
    QHash<int, QString> fieldProject_;
    int fSort_ = -1, fKamoku_ = -1, fHojo_ = -1, fHojoCd_ = -1, fAnbun_ = -1, fSaimoku_ = -1, fSaimokuCd_ = -1,
        fSaimokuName_ = -1, fMi_ = -1, fKeiRitsu_ = -1, fKeiHaifu_ = -1, fKeiTyoku_ = -1, fKei_ = -1, fChange_ = -1,
        fTyosei_ = -1;
    // Row key → project → the engine's ratio and share.
    QHash<QString, QHash<QString, AutoShare>> engine_;
};
