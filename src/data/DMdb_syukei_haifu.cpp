/*
 * Creates the allocation grid on first use, copying HaifuTaxFlg only then; later calls return the
 * same object.
 */
#include "DMdb_syukei.h"
#include "HaifuGrid.h"

THaifuGrid* TDM_db_syukei::haifu()
{
    if (!haifu_) {
        haifu_ = new THaifuGrid(conn_, this);
        haifu_->HaifuTaxFlg = HaifuTaxFlg;
    }
    return haifu_;
}
