#pragma once
// The cost distribution statement (原価配分内訳書): a period's cost per vendor over the projects with
// lines in it, a total column and the total row "合　　　　計". Built by the totals data module;
// printed through the print host, exported to Excel and text. Opens its condition dialog by itself
// when first shown.
#include "StatementWindow.h"

#include <platform/GlobalInstance.h>

class TF_genka_haibun;
class TF_genka_haibun_sql;
extern TF_genka_haibun* F_genka_haibun;

class TF_genka_haibun : public StatementWindow {
    Q_OBJECT
public:
    explicit TF_genka_haibun(QWidget* parent = nullptr);
    TF_genka_haibun_sql* dialog() const;

private:
    GlobalInstance<TF_genka_haibun> global_{F_genka_haibun, this};
};
