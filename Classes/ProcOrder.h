// ProcOrder: the selection-sort order of the process table, computed in
// n log n comparisons so that a machine with thousands of processes is
// sorted on every refresh without cost.
#ifndef CLASSES_PROCORDER_H
#define CLASSES_PROCORDER_H

#include <functional>
#include <vector>

// Positions 0..count-1 in the order a selection sort leaves them: place i
// gets the first place at or after i (in the arrangement of that moment)
// whose entry no later one ranks strictly before, and the two places are
// swapped. Equal entries therefore need not stay in table order; the result
// is exactly that of the quadratic sort. `ranksBefore(a, b)` compares table
// positions and must be a strict weak order.
std::vector<int> selectionOrder(int count, const std::function<bool(int, int)>& ranksBefore);

#endif
