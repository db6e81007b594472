#pragma once
// The start-up window: logo and version while the data modules and the main window are created.
// Owned by the entry and freed before the event loop runs.
#include <platform/GlobalInstance.h>

#include <QIcon>
#include <QString>
#include <QWidget>

class QLabel;

class TF_splash;
extern TF_splash* F_splash;

class TF_splash : public QWidget {
    Q_OBJECT

public:
    explicit TF_splash(QWidget* parent = nullptr);

    // Borderless, 272 × 223, the version in L_VERSION, centred, shown and painted at once.
    void MakeSplash();
    static QString GetProductVersion();
    // The product mark as the windows' icon.
    static QIcon productIcon();

    QWidget* Panel1 = nullptr;   // upper white panel: logo and version
    QWidget* Image1 = nullptr;   // the logo
    QLabel* Label1 = nullptr;    // "version."
    QLabel* L_VERSION = nullptr;
    QWidget* Panel2 = nullptr;   // silver-to-white strip
    QWidget* Panel3 = nullptr;   // lower panel with three lines about the product
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;

private:
    void createControls();
    void layoutControls();

    GlobalInstance<TF_splash> global_{F_splash, this, InstanceClaim::ByOwner};
};
