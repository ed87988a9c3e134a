#pragma once

#include "shell/gui/output/viewtables.h"

class QPrinter;

// Prints a view's table as plain text in printer units of 1/600 inch: the title
// row in bold, the rows below it, the titles again at the top of every page;
// scaled down to the page width when wider, over-long texts ended with "…".
namespace GridPrinter {

inline constexpr int kResolution = 600;

// False when the printer could not start or reported an error.
bool print(QPrinter &printer, const ViewTables::Table &table);

} // namespace GridPrinter
