#pragma once
// The electronic-receivable picker (でんさいリスト): the twin of the received-note picker
// (Fukete_list.h) over the receipt kinds flagged DENSAI_FLG. F_densai_list points at it while it exists.
#include "Fukete_list.h"

class TF_densai_list;
extern TF_densai_list* F_densai_list;

class TF_densai_list : public HeldNoteList {
    Q_OBJECT
public:
    explicit TF_densai_list(QWidget* parent = nullptr);
    void DENSAI_LIST_OPEN(const QString& text) { LIST_OPEN(text); }

private:
    GlobalInstance<TF_densai_list> global_{F_densai_list, this};
};
