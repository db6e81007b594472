#pragma once
// A workbook template read from an .xlsx file: its sheets with their cells, placeholders ("**FIELD"
// cells, indexed per sheet), styles, column widths, row heights, merges and page setup. Read once per
// report and shared by its pages. Throws XlsReportError naming the file, sheet and cell concerned.
#include "XlsxModel.h"
#include "XlsxStyles.h"

#include <memory>
#include <string>
#include <vector>

namespace xlsx {

struct WorkbookTemplate {
    QString path;  // empty for a blank workbook
    std::vector<std::shared_ptr<const SheetTemplate>> sheets;
    StyleTable styles;
    std::string themeXml;  // xl/theme/theme1.xml of the template, copied into saved workbooks
    bool date1904 = false;

    QString label() const;  // the file name for messages
    std::shared_ptr<const SheetTemplate> sheet(const QString& name) const;  // nullptr when there is none
};

WorkbookTemplate readTemplate(const QString& path);
// A workbook without a template file: one empty sheet "Sheet1" on upright A4.
WorkbookTemplate blankWorkbook();

}  // namespace xlsx
