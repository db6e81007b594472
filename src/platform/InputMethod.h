#pragma once
// Makes a field's input-method mode take effect. "Off": the field answers Qt::ImEnabled false while
// the mode stands, so no input method composes in it (works with any input method). "On" and "off"
// also switch fcitx5 through its D-Bus controller (org.fcitx.Fcitx5 /controller
// org.fcitx.Fcitx.Controller1 Activate / Deactivate) when that service is on the session bus; with
// another input method or none, the input-method hints the caller sets are all there is.
// Call apply() after the field has taken the focus (and again when its window is activated).
// Throws nothing; a failed D-Bus call is only logged.
#include <QObject>

namespace InputMethod {

enum class Mode { DontCare, On, Off };

// Sets the field's mode (DontCare withdraws it) and, when it has the focus, switches the input method.
void apply(QObject* field, Mode mode);
// The mode apply() last gave the field.
Mode mode(const QObject* field);
// Whether fcitx5's controller is on the session bus (looked up once, then followed).
bool fcitxAvailable();

}  // namespace InputMethod
