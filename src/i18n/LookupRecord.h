#pragma once
// A record of the keys the tables are asked for, for a check that reads what one screen looked up (the whole-app
// walk: two texts one screen shows, different in English, are never one text in the language). Off unless a
// caller starts it; while on, every key LocalString resolves is added to the set.

#include <QSet>
#include <QString>

namespace lookuprecord {
// Adds every key looked up from now on to `keys` (null: stops).
void start(QSet<QString> *keys);
} // namespace lookuprecord
