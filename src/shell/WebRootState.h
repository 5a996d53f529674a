#pragma once
// The desktop shell's menu state: collapse, the open sub-menu, and per top-level entry the remembered
// sub-entry or nested entry, the open groups and the page chosen through the sub-menu. The selected
// page itself is HomeController::selectedBottomIndex.

#include "core/Property.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class HomeController;

class WebRootState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HomeController *home READ home WRITE setHome NOTIFY homeChanged)
    KV_PROPERTY(bool, isCollapsed, setIsCollapsed, false)
    KV_PROPERTY(int, expandedMenuIndex, setExpandedMenuIndex, -1)
    // Raised on every change of the remembered choices (bindings pass it to the queries).
    KV_READONLY_PROPERTY(int, revision, setRevision, 0)

public:
    explicit WebRootState(QObject *parent = nullptr);

    HomeController *home() const { return m_home; }
    void setHome(HomeController *home);

    // A top-level tap. Returns "logout" for the last entry (nothing changes then), else "".
    Q_INVOKABLE QString handleMenuTap(int index);
    Q_INVOKABLE void handleSubMenuTap(int index, int subIndex);
    Q_INVOKABLE void handleNestedSubMenuTap(int index, int groupIndex, int nestedIndex);
    Q_INVOKABLE void toggleGroup(int index, int groupIndex);
    Q_INVOKABLE void toggleCollapsed() { setIsCollapsed(!isCollapsed()); }
    // Closes every sub-menu and forgets every remembered choice.
    Q_INVOKABLE void resetMemory();
    // After the page opened by "Create Sale" closes: the first entry, everything closed.
    Q_INVOKABLE void goToDashboard();
    // A change of language rebuilds the window's pages: the shell built again takes the place the last one
    // held (the open page, its sub-menu choices). True when there was such a place to take.
    Q_INVOKABLE bool takeCarriedPlace();

    Q_INVOKABLE bool isGroupOpen(int index, int groupIndex, int revision = 0) const;
    Q_INVOKABLE bool isSubSelected(int index, int subIndex, int revision = 0) const;
    Q_INVOKABLE bool isNestedSelected(int index, int groupIndex, int nestedIndex, int revision = 0) const;
    Q_INVOKABLE bool groupHasSelection(int index, int groupIndex, int revision = 0) const;
    // The entry whose page top-level entry `index` shows: a sub-entry, the entry itself, or
    // {page: "SelectSubmenu"} / {page: "EmptyBox"}.
    Q_INVOKABLE QVariantMap pageEntry(int index, int revision = 0) const;
    // The same for the entry of this title, wherever a rebuild put it (EmptyBox when it is gone); the title of
    // the entry at `index`.
    Q_INVOKABLE QVariantMap pageEntryOf(const QString &title, int revision = 0) const;
    Q_INVOKABLE QString titleAt(int index, int revision = 0) const;

Q_SIGNALS:
    void homeChanged();

private:
    QVariantList menu() const;
    QVariantMap entryAt(int index) const;
    static QVariantList subOf(const QVariantMap &entry);
    static QVariantMap pageOf(const QVariantMap &entry);
    void forget(int index);
    void select(int index);
    void changed() { setRevision(revision() + 1); }
    // The menu is rebuilt when rights or milk access arrive and entries come and go: what was remembered per
    // entry follows the entry's title to its new place.
    void followRebuild();
    static QStringList titlesOf(const QVariantList &menu);

    void carryPlace();

    QPointer<HomeController> m_home;
    QHash<int, QVariantMap> m_subMenuPages;
    QHash<int, int> m_selectedSubMenuIndex;
    QHash<int, QPair<int, int>> m_selectedNestedPath;
    QHash<int, QSet<int>> m_openSubMenuGroups;
    QStringList m_titles;
    QMetaObject::Connection m_menuWatch;
    QMetaObject::Connection m_startWatch;
};
