/*
 * Remembers, for each top-level position in the menu, the chosen sub-entry or nested entry, its
 * page and the open groups, and answers from this which page the shell shows. A tap updates the
 * hashes, raises the revision through changed() and then moves the selected index in
 * HomeController. Because the hashes are keyed by position, followRebuild() moves them to new
 * positions when the menu list is replaced. A place shared by all instances carries the state over
 * a change of language.
 */
#include "shell/WebRootState.h"

#include "shell/HomeController.h"
#include "i18n/LocalString.h"

namespace {
// The place of the shell whose pages a change of language is about to rebuild.
struct CarriedPlace
{
    // True from the saving of a place until the next attempt to take it.
    bool pending = false;
    // The language revision at the moment of saving; it ties the place to that one change of
    // language.
    int languageRevision = 0;
    bool collapsed = false;
    int expanded = -1;
    QHash<int, QVariantMap> subMenuPages;
    QHash<int, int> selectedSubMenuIndex;
    QHash<int, QPair<int, int>> selectedNestedPath;
    QHash<int, QSet<int>> openSubMenuGroups;
};
CarriedPlace &carried()
{
    // Static, so that it outlives the instance that saved the place and is there for the one built
    // next.
    static CarriedPlace c;
    return c;
}
} // namespace

WebRootState::WebRootState(QObject *parent) : QObject(parent)
{
    connect(&LocalString::instance(), &LocalString::languageChanged, this, &WebRootState::carryPlace);
}

void WebRootState::carryPlace()
{
    CarriedPlace &c = carried();
    c.pending = true;
    c.languageRevision = LocalString::instance().revision();
    c.collapsed = isCollapsed();
    c.expanded = expandedMenuIndex();
    c.subMenuPages = m_subMenuPages;
    c.selectedSubMenuIndex = m_selectedSubMenuIndex;
    c.selectedNestedPath = m_selectedNestedPath;
    c.openSubMenuGroups = m_openSubMenuGroups;
}

bool WebRootState::takeCarriedPlace()
{
    CarriedPlace &c = carried();
    const bool fresh = c.pending && c.languageRevision == LocalString::instance().revision();
    // Cleared before the result is looked at: a stale place is dropped too, and a second caller
    // gets nothing.
    c.pending = false;
    if (!fresh)
        return false;
    setIsCollapsed(c.collapsed);
    setExpandedMenuIndex(c.expanded);
    m_subMenuPages = c.subMenuPages;
    m_selectedSubMenuIndex = c.selectedSubMenuIndex;
    m_selectedNestedPath = c.selectedNestedPath;
    m_openSubMenuGroups = c.openSubMenuGroups;
    // The hashes are plain members without a signal of their own, so bindings learn of the new
    // content only through the revision.
    changed();
    return true;
}

void WebRootState::setHome(HomeController *home)
{
    if (m_home == home)
        return;
    m_home = home;
    QObject::disconnect(m_menuWatch);
    // The baseline followRebuild() compares with. It is read after m_home is set because menu()
    // asks the present home; without one the list is empty.
    m_titles = titlesOf(menu());
    QObject::disconnect(m_startWatch);
    if (m_home) {
        m_menuWatch = connect(m_home, &HomeController::menuListReplaced, this, &WebRootState::followRebuild);
        // A start on a group opens its first entry, as a tap on the group does.
        m_startWatch = connect(m_home, &HomeController::startPageOpened, this, [this](int index) {
            // handleMenuTap() closes a group that is already open, so it is called only when this
            // one is not.
            if (!subOf(entryAt(index)).isEmpty() && expandedMenuIndex() != index)
                handleMenuTap(index);
        });
    }
    Q_EMIT homeChanged();
}

QStringList WebRootState::titlesOf(const QVariantList &menu)
{
    QStringList out;
    out.reserve(menu.size());
    for (const QVariant &e : menu)
        out << e.toMap().value(QStringLiteral("title")).toString();
    return out;
}

void WebRootState::followRebuild()
{
    const QStringList now = titlesOf(menu());
    // The same titles in the same order mean that every position still holds.
    if (now == m_titles)
        return;
    QHash<int, int> moved; // old index -> new index, for the entries still there
    // With titles A, B, C rebuilt as A, C this gives 0 -> 0 and 2 -> 1. B has no new position, so
    // what was remembered for it is dropped below.
    for (int i = 0; i < m_titles.size(); ++i)
        if (const int j = now.indexOf(m_titles.at(i)); j >= 0)
            moved.insert(i, j);
    const auto remap = [&](auto &hash) {
        // Filled apart from the old hash, because moving keys in place could overwrite an entry
        // that has not been moved yet.
        std::remove_reference_t<decltype(hash)> out;
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            if (moved.contains(it.key()))
                out.insert(moved.value(it.key()), it.value());
        hash = std::move(out);
    };
    remap(m_subMenuPages);
    remap(m_selectedSubMenuIndex);
    remap(m_selectedNestedPath);
    remap(m_openSubMenuGroups);
    m_titles = now;
    // An open sub-menu follows its entry; if the entry is gone, or none was open, the result is
    // -1.
    setExpandedMenuIndex(moved.value(expandedMenuIndex(), -1));
    changed();
}

QVariantList WebRootState::menu() const { return m_home ? m_home->menuOptions() : QVariantList(); }

QVariantMap WebRootState::entryAt(int index) const
{
    const QVariantList list = menu();
    return index >= 0 && index < list.size() ? list.at(index).toMap() : QVariantMap();
}

QVariantList WebRootState::subOf(const QVariantMap &entry) { return entry.value(QStringLiteral("subMenu")).toList(); }

QVariantMap WebRootState::pageOf(const QVariantMap &entry)
{
    // An entry without a page becomes the placeholder, so a remembered page always has a usable
    // name.
    if (entry.value(QStringLiteral("page")).toString().isEmpty())
        return {{QStringLiteral("page"), QStringLiteral("EmptyBox")}};
    return entry;
}

void WebRootState::forget(int index)
{
    m_subMenuPages.remove(index);
    m_selectedSubMenuIndex.remove(index);
    m_selectedNestedPath.remove(index);
    m_openSubMenuGroups.remove(index);
}

void WebRootState::select(int index)
{
    if (m_home)
        m_home->setSelectedBottomIndex(index);
}

QString WebRootState::handleMenuTap(int index)
{
    const QVariantList list = menu();
    if (index < 0 || index >= list.size())
        return {};
    // Recognised by position and not by title, so the sign-out entry has to stay last in the menu.
    // It returns before any state is touched.
    if (index == list.size() - 1)
        return QStringLiteral("logout");
    const QVariantMap entry = list.at(index).toMap();
    const QVariantList subs = subOf(entry);
    // An entry without a sub-menu closes whichever one is open and drops its own leftovers, so
    // that pageEntry() falls through to the entry's own page.
    if (subs.isEmpty()) {
        setExpandedMenuIndex(-1);
        forget(index);
    } else if (expandedMenuIndex() == index) {
        // A second tap only folds the sub-menu; the choice made in it is kept and its page stays.
        setExpandedMenuIndex(-1);
    } else {
        setExpandedMenuIndex(index);
        // Only a group without a remembered choice gets a default. If its first sub-entry is
        // itself a group, the path becomes {0, 0} and group 0 is opened so the selection can be
        // seen; otherwise sub-entry 0 is chosen.
        if (!m_selectedSubMenuIndex.contains(index) && !m_selectedNestedPath.contains(index)) {
            const QVariantMap first = subs.first().toMap();
            const QVariantList nested = subOf(first);
            if (!nested.isEmpty()) {
                m_selectedNestedPath.insert(index, {0, 0});
                m_subMenuPages.insert(index, pageOf(nested.first().toMap()));
                m_openSubMenuGroups.insert(index, {0});
            } else {
                m_selectedSubMenuIndex.insert(index, 0);
                m_subMenuPages.insert(index, pageOf(first));
            }
        }
    }
    changed();
    // Last, so that whatever reacts to the new selected index already finds the remembered page up
    // to date.
    select(index);
    return {};
}

void WebRootState::handleSubMenuTap(int index, int subIndex)
{
    const QVariantList subs = subOf(entryAt(index));
    if (subIndex < 0 || subIndex >= subs.size())
        return;
    m_subMenuPages.insert(index, pageOf(subs.at(subIndex).toMap()));
    m_selectedSubMenuIndex.insert(index, subIndex);
    // With the menu collapsed, the sub-menu closes once a choice is made; otherwise it stays open.
    if (isCollapsed())
        setExpandedMenuIndex(-1);
    changed();
    select(index);
}

void WebRootState::handleNestedSubMenuTap(int index, int groupIndex, int nestedIndex)
{
    const QVariantList subs = subOf(entryAt(index));
    if (groupIndex < 0 || groupIndex >= subs.size())
        return;
    // Both levels are checked against the present menu before anything is stored, so an index from
    // an older menu changes nothing.
    const QVariantList nested = subOf(subs.at(groupIndex).toMap());
    if (nestedIndex < 0 || nestedIndex >= nested.size())
        return;
    m_subMenuPages.insert(index, pageOf(nested.at(nestedIndex).toMap()));
    m_selectedNestedPath.insert(index, {groupIndex, nestedIndex});
    if (isCollapsed())
        setExpandedMenuIndex(-1);
    changed();
    select(index);
}

void WebRootState::toggleGroup(int index, int groupIndex)
{
    // The [] operator creates an empty set for an entry that has none yet, so the first toggle
    // opens the group.
    QSet<int> &open = m_openSubMenuGroups[index];
    if (open.contains(groupIndex))
        open.remove(groupIndex);
    else
        open.insert(groupIndex);
    changed();
}

void WebRootState::resetMemory()
{
    // The collapsed state and the selected index are not part of this memory and stay as they are.
    setExpandedMenuIndex(-1);
    m_subMenuPages.clear();
    m_selectedSubMenuIndex.clear();
    m_selectedNestedPath.clear();
    m_openSubMenuGroups.clear();
    changed();
}

void WebRootState::goToDashboard()
{
    // Forgetting comes first; otherwise selecting entry 0 could bring back a sub-page remembered
    // for it.
    resetMemory();
    select(0);
}

// The unnamed last parameter here and in the queries below is the revision: a binding that passes
// it is evaluated again after each changed(), though the value itself is not used.
bool WebRootState::isGroupOpen(int index, int groupIndex, int) const
{
    return m_openSubMenuGroups.value(index).contains(groupIndex);
}

bool WebRootState::isSubSelected(int index, int subIndex, int) const
{
    // Looked up with constFind because value() would give 0 for an entry without a choice and so
    // mark its first sub-entry as selected.
    const auto it = m_selectedSubMenuIndex.constFind(index);
    return it != m_selectedSubMenuIndex.constEnd() && *it == subIndex;
}

bool WebRootState::isNestedSelected(int index, int groupIndex, int nestedIndex, int) const
{
    const auto it = m_selectedNestedPath.constFind(index);
    return it != m_selectedNestedPath.constEnd() && it->first == groupIndex && it->second == nestedIndex;
}

bool WebRootState::groupHasSelection(int index, int groupIndex, int) const
{
    // Tells whether the remembered nested entry lies in this group, whether the group is open or
    // folded.
    const auto it = m_selectedNestedPath.constFind(index);
    return it != m_selectedNestedPath.constEnd() && it->first == groupIndex;
}

QVariantMap WebRootState::pageEntryOf(const QString &title, int revision) const
{
    const int index = int(titlesOf(menu()).indexOf(title));
    return index < 0 ? QVariantMap{{QStringLiteral("page"), QStringLiteral("EmptyBox")}} : pageEntry(index, revision);
}

QString WebRootState::titleAt(int index, int) const { return entryAt(index).value(QStringLiteral("title")).toString(); }

QVariantMap WebRootState::pageEntry(int index, int) const
{
    // Empty for a position outside the menu and also when no home is set.
    const QVariantMap entry = entryAt(index);
    if (entry.isEmpty())
        return {{QStringLiteral("page"), QStringLiteral("EmptyBox")}};
    // The order of choice is the remembered page, the entry's own page, the request to pick a
    // sub-entry, then the placeholder. A remembered sub-entry is read from the present menu, so
    // its current data wins; the copy saved at the tap serves when there is no valid index or that
    // sub-entry names no page.
    if (m_subMenuPages.contains(index)) {
        const QVariantList subs = subOf(entry);
        const auto s = m_selectedSubMenuIndex.constFind(index);
        if (s != m_selectedSubMenuIndex.constEnd() && *s >= 0 && *s < subs.size()) {
            const QVariantMap sub = subs.at(*s).toMap();
            if (!sub.value(QStringLiteral("page")).toString().isEmpty())
                return sub;
        }
        return m_subMenuPages.value(index);
    }
    if (!entry.value(QStringLiteral("page")).toString().isEmpty())
        return entry;
    // Reached by a group without a page of its own and without a remembered choice, for example
    // after resetMemory().
    if (!subOf(entry).isEmpty())
        return {{QStringLiteral("page"), QStringLiteral("SelectSubmenu")}};
    return {{QStringLiteral("page"), QStringLiteral("EmptyBox")}};
}
