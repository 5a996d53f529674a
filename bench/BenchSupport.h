#pragma once
// Helpers shared by the catalogue benchmarks.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace bench {

// Reads every column of the rows a statement gives (what a bare reader does with them); returns the
// row count and resets the statement.
inline int readAll(sqlite3_stmt *st)
{
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
        }
        ++rows;
    }
    sqlite3_reset(st);
    return rows;
}

} // namespace bench
