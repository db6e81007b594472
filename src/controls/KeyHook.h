#pragma once
// Copy, paste and cut in the line grids of the entry dialogs: Ctrl+C, Ctrl+V or Ctrl+X on a watched
// grid that has the focus but is not editing first opens the cell editor (as Enter does), which then
// receives the key. An application-wide event filter; it never swallows a key. The main window
// creates the one instance, DM_keyhook, and registers the dialogs in their order.
#include <platform/GlobalInstance.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

class TMultiTitleRxDBGrid;
class QKeyEvent;
class QWidget;

class TDM_keyhook;
extern TDM_keyhook* DM_keyhook;

class TDM_keyhook : public QObject {
    Q_OBJECT

public:
    explicit TDM_keyhook(QObject* parent = nullptr);  // installs the filter
    ~TDM_keyhook() override;                          // removes it

    // A dialog by its global instance (nullptr while it does not exist) and the object names of its
    // grids in the order they are tested. Dialogs are tested in the order they were added.
    void watch(std::function<QWidget*()> dialog, const QStringList& gridNames);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Watched {
        std::function<QWidget*()> dialog;
        QStringList grids;
    };
    static bool isClipboardKey(const QKeyEvent& key);
    // The watched grid that has the focus in the first watched dialog that is the active window.
    TMultiTitleRxDBGrid* focusedGrid() const;

    std::vector<Watched> watched_;
    QPointer<TMultiTitleRxDBGrid> opened_;  // the grid whose editor the hook just opened

    GlobalInstance<TDM_keyhook> global_{DM_keyhook, this, InstanceClaim::ByOwner};
};
