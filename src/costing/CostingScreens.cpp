/*
 * Turns the main window's command names into this folder's screens. Statement windows and the
 * ledger are handed back to the caller, while the allocation command runs its two modal dialogs in
 * turn, the first supplying the month for the second.
 */
#include "CostingScreens.h"

#include "Fgenka_haibun.h"
#include "Fgenka_haibun_sql.h"
#include "Fhaifu_sql.h"
#include "Fhaifu_sub.h"
#include "Fkoji_daityo.h"
#include "Ftsukibetsu_genka.h"
#include "Ftsukibetsu_genka_sql.h"

#include <QLabel>

QStringList costingWindowCommands()
{
    return {QStringLiteral("A_DAITYO"), QStringLiteral("A_HAIFU"), QStringLiteral("A_TSUKIBETSU"),
            QStringLiteral("A_HAIBUN")};
}

QWidget* createCostingWindow(const QString& command, QWidget* owner)
{
    // An open ledger is reused, so a second one is not built.
    if (command == QLatin1String("A_DAITYO"))
        return F_koji_daityo ? F_koji_daityo : new TF_koji_daityo(nullptr);
    // Runs modally and then falls through to the nullptr at the end, as there is no window to hand
    // back.
    if (command == QLatin1String("A_HAIFU"))
        A_HAIFUExecute(owner);
    // The statements' dialogs first: they are kept for the program's life and the screen takes them over.
    if (command == QLatin1String("A_TSUKIBETSU")) {
        if (!F_tsukibetsu_genka_sql)
            new TF_tsukibetsu_genka_sql(nullptr);
        return new TF_tsukibetsu_genka;
    }
    if (command == QLatin1String("A_HAIBUN")) {
        if (!F_genka_haibun_sql)
            new TF_genka_haibun_sql(nullptr);
        return new TF_genka_haibun;
    }
    return nullptr;
}

bool openLedgerForProject(const QString& kojiCd, bool haifu)
{
    return TF_koji_daityo::openLedger(kojiCd, haifu) != nullptr;
}

void A_HAIFUExecute(QWidget* owner)
{
    TF_haifu_sql month(owner);
    month.exec();
    // Leaving the month dialog without committing ends the command before the allocation screen is
    // built.
    if (!month.COMMIT_FLG)
        return;
    TF_haifu_sub screen(owner);
    screen.SYUKEI_DATE = month.syukeiDate();
    screen.L_NENGETSU->setText(month.monthLabel());
    screen.exec();
}
