#pragma once
// The paper a report that offers B4 prints on. Screens keep the choice in their "PrintSize" setting,
// which ReportWindow::paper reads (Settings::isA4: exactly "A4" is A4, anything else B4); the print
// hosts take it from the request.
enum class PaperSize { A4, B4 };
