#pragma once
// Suspends a dataset's display for a scope, also when the scope is left by an exception; the last
// enable sends one reset with the current row.
#include "ClientDataSet.h"

class DisplaySuspender {
public:
    explicit DisplaySuspender(ClientDataSet& ds) : ds_(ds) { ds_.disableControls(); }
    ~DisplaySuspender() { ds_.enableControls(); }
    DisplaySuspender(const DisplaySuspender&) = delete;
    DisplaySuspender& operator=(const DisplaySuspender&) = delete;

private:
    ClientDataSet& ds_;
};
