#pragma once
// The progress dialog as a long data-module run sees it: created for the run, owned by the screen,
// with the run's caption; shown when the run begins and closed when this goes. Only the dialog's
// cancel button or Esc stops the run (advance then answers false).
#include "Fprogress.h"

#include <data/RunProgress.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QWidget;

class ProgressRun : public RunProgress {
public:
    ProgressRun(QWidget* owner, const QString& caption);
    ~ProgressRun() override;
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    void begin(int steps) override;
    bool advance(int position) override;
    void close();

    TF_progress* dialog() const { return dialog_.data(); }

private:
    QPointer<TF_progress> dialog_;
    QElapsedTimer sinceEvents_;
    bool running_ = false;  // the first step was reached (told to the start-up log once)
};
