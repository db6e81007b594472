#pragma once
// The customer window (顧客), opened by the main window's A_M_CUSTMOR: a partner window over every
// customer with the conditions of TF_custmor_sql; the last customer is not deleted. F_custmor points
// at it while it is open.
#include "PartnerWindow.h"

#include <platform/GlobalInstance.h>

class TF_custmor;
class TF_custmor_sql;
extern TF_custmor* F_custmor;

class TF_custmor : public PartnerWindow {
    Q_OBJECT
public:
    explicit TF_custmor(QWidget* parent = nullptr);

    TF_custmor_sql* conditions() const;

private:
    GlobalInstance<TF_custmor> global_{F_custmor, this};
};
