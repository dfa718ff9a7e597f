// The exchange sort of the AI's small per-site tables (at most 32 entries): neighbours trade
// places while they are out of order, so entries that compare equal keep their order.
#pragma once

// Sorts entries 0 .. n - 1: outOfOrder(a, a + 1) says entry a must come after entry a + 1,
// exchange(a, a + 1) trades them (and whatever is kept beside them).
template <typename OutOfOrder, typename Exchange>
void ExchangeSort(int n, OutOfOrder outOfOrder, Exchange exchange)
{
    for (int end = n - 1; end > 0; --end) {
        bool exchanged = false;
        for (int a = 0; a < end; ++a) {
            if (outOfOrder(a, a + 1)) {
                exchange(a, a + 1);
                exchanged = true;
            }
        }
        if (!exchanged)
            return;
    }
}
