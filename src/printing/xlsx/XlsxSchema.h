#pragma once
// The order of a worksheet's parts that the file format prescribes: pages write the parts they make
// and the parts they copy from the template in this order.
#include <algorithm>
#include <iterator>
#include <string_view>

namespace xlsx {

inline constexpr std::string_view WorksheetParts[] = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr", "sheetProtection",
    "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate", "customSheetViews", "mergeCells",
    "phoneticPr", "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions", "pageMargins",
    "pageSetup", "headerFooter", "rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors",
    "smartTags", "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls",
    "webPublishItems", "tableParts", "extLst"};

inline int schemaOrder(std::string_view name)
{
    const auto it = std::find(std::begin(WorksheetParts), std::end(WorksheetParts), name);
    return it == std::end(WorksheetParts) ? -1 : int(it - std::begin(WorksheetParts));
}

}  // namespace xlsx
