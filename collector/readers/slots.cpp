/*
 * Walks a matrix table's rows, raising the row group on right-aligned rows and resetting the
 * column on each row before passing its cells to the rule.
 */
#include "collector/readers/slots.h"

#include "collector/readers/page_text.h"

namespace collector {

void WalkMatrix(const web::Element& table, int& g, const CellRule& rule) {
    for (const web::Element& row : table.Rows()) {
        if (page::Lower(row.Align()) == "right") ++g;
        int n = 0;
        for (const web::Element& cell : row.Cells()) rule(cell, page::Text(cell), n, g);
    }
}

}  // namespace collector
