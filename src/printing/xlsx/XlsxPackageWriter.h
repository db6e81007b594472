#pragma once
// Saves the pages of a report as one .xlsx workbook: a worksheet per page named from its sheet and page
// number, the template's styles, theme and sheet settings, typed values, merges, page setup, header and
// footer, and drawings. Writes beside the target under another name and renames it into place, so a
// failure leaves no half-written file. Throws XlsReportError.
#include "XlsxModel.h"
#include "XlsxTemplate.h"

#include <vector>

namespace xlsx {

// Unique worksheet names of at most 31 characters: the sheet's name and the page number.
QStringList pageSheetNames(const std::vector<Page>& pages);

void savePages(const WorkbookTemplate& workbook, const StyleTable& styles, const std::vector<Page>& pages,
               const QString& path);

}  // namespace xlsx
