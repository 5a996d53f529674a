/*
 * Keeps a list of the live seams, which their constructors and destructors maintain, and answers
 * name queries from it. The list does not own the seams.
 */
#include "core/Seam.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<const SeamBase *> &list()
{
    // Created during the first seam's construction, so it outlives static seams, whose destructors
    // still call remove().
    static std::vector<const SeamBase *> seams;
    return seams;
}
} // namespace

namespace Seams {

void add(const SeamBase *seam) { list().push_back(seam); }

void remove(const SeamBase *seam)
{
    auto &l = list();
    l.erase(std::remove(l.begin(), l.end(), seam), l.end());
}

QStringList missing()
{
    QStringList out;
    for (const SeamBase *s : list())
        if (s->required() && !s->isSet())
            out.append(s->name());
    // Sorted because list order depends on which seam was constructed first.
    out.sort();
    return out;
}

QStringList all()
{
    QStringList out;
    for (const SeamBase *s : list())
        out.append(s->name());
    out.sort();
    return out;
}

} // namespace Seams
