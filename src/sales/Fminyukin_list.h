#pragma once
// TF_minyukin_list (残高リスト): for one customer and a reference date, every contract of the
// customer's projects with an amount not yet invoiced or not yet received, the contract, invoiced and
// received amounts with tax, and the total row "残高合計". The invoice dialogs and the receipt slip pick
// a project and contract from it (pick()); the receipt slip's bulk read takes its rows without
// showing it (DATASET_OPEN, then list()). Owned by its caller; F_minyukin_list points at it meanwhile.
#include <platform/GlobalInstance.h>
#include <controls/PickerDialog.h>

#include <QDate>
#include <optional>

class QLabel;

class TF_minyukin_list;
extern TF_minyukin_list* F_minyukin_list;

class TF_minyukin_list : public PickerDialog {
    Q_OBJECT
public:
    explicit TF_minyukin_list(QWidget* parent = nullptr);

    // --- inputs
    QString CUST_ID;         // empty: every customer
    QLabel* L_CUST_NAME = nullptr;  // code, "　", short name: set by the caller
    QLabel* L_DATE = nullptr;       // the reference date "yyyy/MM/dd": set by the caller
    void setReference(const QString& custId, const QString& custLabel, const QDate& date);

    // --- outputs of a choice
    QString SEL_KOJI_ID;
    QString SEL_K_ID;

    // Loads the list for CUST_ID and the date of L_DATE.
    void DATASET_OPEN();
    void LIST_OPEN(const QString& text) override;
    QDate referenceDate() const;

    // The caller's way, through the registry's MinyukinList: the list for the customer at the date
    // shown modally; the chosen project and contract, or nothing when the user closed it without a
    // choice. The customer's label is read from the lookup of customers.
    struct Choice {
        QString kojiId;
        QString kId;
    };
    static std::optional<Choice> pick(const QString& custId, const QDate& date);
    // The customer's code, a full-width space and short name, as the header shows it.
    static QString customerLabel(const QString& custId);

protected:
    bool pickable() const override;
    void takeSelection() override;
    void showEvent(QShowEvent* event) override;

private:
    void paint(int row, const GridColumn& col, GridCellStyle& st);
    GlobalInstance<TF_minyukin_list> global_{F_minyukin_list, this};
};
