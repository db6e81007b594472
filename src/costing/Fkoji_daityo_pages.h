#pragma once
// The ledger's three monthly pages on screen: 科目別原価推移 (RxDBGrid4), 仕入先別原価推移 (RxDBGrid5) and
// 材料集計 (RxDBGrid6), each with its choice boxes, its columns for the ledger's months and tax mode, its
// cell drawing and its drill-down (double click, Enter, pop-up item 原価明細) into the cost detail.
// The figures come from TDaityoPages; owned by the ledger.
#include <data/DaityoPages.h>

#include <QObject>

class QAction;
class QCheckBox;
class QComboBox;
class TF_koji_daityo;
class TMultiTitleRxDBGrid;

class TDaityoPageScreens : public QObject {
    Q_OBJECT
public:
    explicit TDaityoPageScreens(TF_koji_daityo& ledger);

    TDaityoPages& data() const { return *pages_; }

    QComboBox *CB_KOSYU_NAME1, *CB_NOHINSAKI, *CB_LEVEL;
    QCheckBox* CB_HOJO_KAMOKU_KEI;
    TMultiTitleRxDBGrid* RxDBGrid4;
    QComboBox* CB_KOSYU_NAME2;
    TMultiTitleRxDBGrid* RxDBGrid5;
    QComboBox *CB_KOSYU_NAME3, *CB_NOHINSAKI2, *CB_LEVEL2, *CB_ZAIRYO;
    QCheckBox* CB_SYOKEI;
    TMultiTitleRxDBGrid* RxDBGrid6;
    QAction *A_KAMOKU_GENKA_MEISAI_FILTER, *A_GYOSYA_GENKA_MEISAI_FILTER, *A_ZAIRYO_MEISAI_FILTER;

    // After each totalling: the choice lists refilled and reset to <すべて>, the pages' data closed.
    void afterRun();
    void A_KAMOKU_GENKA_OPEN();
    void A_GYOSYA_GENKA_OPEN();
    void A_ZAIRYOHI_OPEN();
    void A_KAMOKU_GENKA_GRID_INI();
    void A_GYOSYA_GENKA_GRID_INI();
    void A_ZAIRYOHI_GRID_INI();
    void A_KAMOKU_GENKA_MEISAI_FILTERExecute();
    void A_GYOSYA_GENKA_MEISAI_FILTERExecute();
    void A_ZAIRYO_MEISAI_FILTERExecute();
    void CB_HOJO_KAMOKU_KEIClick();
    // Settings kept by the ledger, written back as they change.
    void storeSettings();

    TDaityoPages::AccountChoice accountChoice() const;
    TDaityoPages::MaterialChoice materialChoice() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildAccountPage(QWidget* page);
    void buildVendorPage(QWidget* page);
    void buildMaterialPage(QWidget* page);
    // A choice changed: rebuild the page once the ledger has been totalled.
    void rebuild(void (TDaityoPageScreens::*open)());
    void showDrill(const std::optional<daityo::Drill>& d);
    bool komi() const;
    daityo::Months months() const;

    TF_koji_daityo& w_;
    TDaityoPages* pages_;
    bool filling_ = false;
};
