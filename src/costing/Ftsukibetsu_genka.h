#pragma once
// The monthly cost statement (月別工事原価内訳書): one month's cost per line item over the projects with
// cost activity, the common cost shared out or left in its column, sub-account and account subtotals
// and the month totals. Built by the totals data module; printed through the print host, exported to
// Excel and text. Opens its condition dialog by itself when first shown.
#include "StatementWindow.h"

#include <platform/GlobalInstance.h>

class TF_tsukibetsu_genka;
class TF_tsukibetsu_genka_sql;
extern TF_tsukibetsu_genka* F_tsukibetsu_genka;

class TF_tsukibetsu_genka : public StatementWindow {
    Q_OBJECT
public:
    explicit TF_tsukibetsu_genka(QWidget* parent = nullptr);
    TF_tsukibetsu_genka_sql* dialog() const;

private:
    GlobalInstance<TF_tsukibetsu_genka> global_{F_tsukibetsu_genka, this};
};
