/*
 * Rows from the paged list pass through `readTerritory`, and each change of the list rebuilds
 * `m_tree` from all its rows and emits `treeChanged`, which makes the flat tree rows follow.
 * Nothing edits the tree in place: a create, update or delete hands `getTerritories` on as its
 * follow-up, so the list and then the tree come from the server again. The form side works on the
 * same list rows, offering parent candidates and building the request body, and answers the caller
 * by signal because the requests run detached.
 */
#include "milk/masters/MilkMasters.h"
#include "db/CreateTable.h"
#include "milk/core/MilkMasterController.h"
#include "milk/masters/TerritoryController.h"
#include "milk/core/MilkMastersShared.h"

#include <QDebug>
#include <QHash>
#include <QSet>

using namespace milk::masters;

// ---- territories -------------------------------------------------------------------------------------

namespace milk {

// Copies only the listed keys, and a missing or null one is left out rather than stored as null.
// The keys are read in the order written, and the first one that is not a string ends the reading,
// keeping what was copied so far. With id "7", name "North" and parentId 5 the result holds id and
// name, but no parentId and nothing listed after it.
Json readTerritory(const Json &json)
{
    Json t = Json::object();
    if (!json.is_object())
        return t;
    try {
        for (const char *key : {"id", "name", "type", "parentId", "parentName", "description", "code", "status"}) {
            const auto it = json.find(key);
            if (it == json.end() || it->is_null())
                continue;
            if (!it->is_string())
                throw JsonTypeError(std::string("\"") + key + "\" is not a text");
            t[key] = *it;
        }
    } catch (const std::exception &e) {
        // The error is logged and not passed on, so one odd row gives a shorter record instead of
        // failing its whole page.
        qInfo().noquote() << "fromJson" << e.what();
    }
    return t;
}

namespace {
// Three spellings count as having no parent: no text, "0" and the word "null".
bool isRoot(const QString &parent) { return parent.isEmpty() || parent == QLatin1String("0") || parent == QLatin1String("null"); }
} // namespace

// Works in two passes, so a child may come before its parent in the input. Rows with id 1 (no
// parent), 2 (parent 1) and 3 (parent 9) give one root, 1, with 2 as its child; 3 is left out
// because no row has id 9. Rows without an id are skipped in both passes.
Json buildTerritoryTree(const std::vector<Json> &territories)
{
    // Index of every record by id (the last of an id wins); children are attached by index.
    QHash<QString, size_t> index;
    std::vector<Json> nodes;
    std::vector<std::vector<size_t>> children;
    for (const Json &t : territories) {
        const QString id = textOf(t, "id");
        if (id.isEmpty())
            continue;
        Json node = t;
        node["children"] = Json::array();
        // A repeated id overwrites the record in its old slot, so positions already handed out
        // stay valid and `nodes` and `children` keep the same length.
        if (const auto it = index.constFind(id); it != index.constEnd()) {
            nodes[*it] = node;
        } else {
            index.insert(id, nodes.size());
            nodes.push_back(node);
            children.emplace_back();
        }
    }
    std::vector<size_t> roots;
    QSet<QString> rootIds;
    // Sized after the first pass, when the number of nodes is final. The sets keep a repeated row
    // from attaching the same child to one parent twice.
    std::vector<QSet<QString>> childIds(nodes.size());
    for (const Json &t : territories) {
        const QString id = textOf(t, "id");
        if (id.isEmpty())
            continue;
        // The first pass indexed every id that is not empty, so this look-up cannot fall back to
        // the default 0.
        const size_t self = index.value(id);
        const QString parent = textOf(t, "parentId");
        if (isRoot(parent)) {
            if (!rootIds.contains(id)) {
                rootIds.insert(id);
                roots.push_back(self);
            }
            continue;
        }
        const auto p = index.constFind(parent);
        if (p == index.constEnd())
            continue; // an orphan stays out of the tree
        if (!childIds[*p].contains(id)) {
            childIds[*p].insert(id);
            children[*p].push_back(self);
        }
    }
    // Depth first from the roots; a node met twice on one path (a cycle) is not expanded again.
    std::function<Json(size_t, QSet<size_t> &)> expand = [&](size_t i, QSet<size_t> &path) {
        // A copy is filled, so `nodes` keeps its empty child arrays and a node reached by two
        // branches is expanded afresh in each.
        Json node = nodes[i];
        path.insert(i);
        for (size_t c : children[i])
            if (!path.contains(c))
                node["children"].push_back(expand(c, path));
        // Taken off again on the way back, so the set holds just the path from the root to here.
        // Without this a node could not appear in a second branch.
        path.remove(i);
        return node;
    };
    Json out = Json::array();
    for (size_t r : roots) {
        QSet<size_t> path;
        out.push_back(expand(r, path));
    }
    return out;
}

} // namespace milk

TerritoryController::TerritoryController(QObject *parent) : MilkMasterController(parent), m_list(makeList("id"))
{
    m_list->setTransform(milk::readTerritory);
    // The repo is read through `this` when a page loads, not here; the other constructor sets
    // `m_repo` only after this one has run.
    m_list->setLoader([this](int page) {
        return fetchPage(m_repo, QStringLiteral("getTerritories"), Json::object(),
                         QStringLiteral("Failed to load territories"), Shape::Array, page);
    });
    // The tree is replaced before the signal goes out, because `treeRows` walks `m_tree` when the
    // rows model follows `treeChanged`.
    connect(m_list, &PagedListModel::itemsChanged, this, [this] {
        m_tree = milk::buildTerritoryTree(m_list->rows());
        Q_EMIT treeChanged();
    });
    m_treeRowsModel.follow(
        this, &TerritoryController::treeChanged, [this] { return treeRows(); }, QStringLiteral("id"));
}

TerritoryController::TerritoryController(std::shared_ptr<MilkDistributionRepo> repo)
    : TerritoryController(static_cast<QObject *>(nullptr))
{
    m_repo = std::move(repo);
}

// Without an access object the answer is false.
bool TerritoryController::canManage() const { return m_access && m_access->canManageTerritories(); }

void TerritoryController::onInit()
{
    if (canManage())
        detached::start(getTerritories());
}

void TerritoryController::reload() { detached::start(getTerritories()); }

QCoro::Task<> TerritoryController::getTerritories()
{
    // The check sits here, so `onInit`, `reload` and the refresh after a write all pass it.
    if (!permitted(canManage(), "You do not have permission to manage territories"))
        co_return;
    co_await m_list->refresh();
}

QCoro::Task<bool> TerritoryController::createTerritory(Json body)
{
    // A create has no id to name its record by, so `writeOnce` also gets a look-up over
    // `getTerritories` on name, type, code and parentId. Update and delete carry the id and use
    // plain `write`.
    return writeOnce(lookUpBy(createtable::kindOf("createTerritory"), QStringLiteral("getTerritories"), "",
                              {"name", "type", "code", "parentId"}),
                     QStringLiteral("createTerritory"), Json{{"body", body}}, body, Json::object(),
                     {"You do not have permission to create territories", "Territory created successfully",
                      "Failed to create territory"},
                     canManage(), [this] { return getTerritories(); });
}

QCoro::Task<bool> TerritoryController::updateTerritory(QString id, Json body)
{
    return write(QStringLiteral("updateTerritory"), Json{{"id", json::ss(id)}, {"body", body}},
                 {"You do not have permission to update territories", "Territory updated successfully",
                  "Failed to update territory"},
                 canManage(), [this] { return getTerritories(); });
}

QCoro::Task<bool> TerritoryController::deleteTerritory(QString id)
{
    return write(QStringLiteral("deleteTerritory"), Json{{"id", json::ss(id)}},
                 {"You do not have permission to delete territories", "Territory deleted successfully",
                  "Failed to delete territory"},
                 canManage(), [this] { return getTerritories(); });
}

// Flattens the tree, each parent directly before its descendants. For a chain 1, 2, 3 the last row
// has depth 2, ancestors "1" and "2", and childCount 0. The count covers direct children only.
QVariantList TerritoryController::treeRows() const
{
    QVariantList out;
    std::function<void(const Json &, int, QStringList)> walk = [&](const Json &node, int depth, QStringList ancestors) {
        QVariantMap row = json::toVariant(node).toMap();
        row.remove(QStringLiteral("children"));
        row.insert(QStringLiteral("depth"), depth);
        row.insert(QStringLiteral("ancestors"), ancestors);
        row.insert(QStringLiteral("childCount"), int(node["children"].size()));
        out.append(row);
        // Added after the row is stored, so a row does not list itself. `ancestors` is passed by
        // value, which keeps one branch's ids out of its siblings.
        ancestors.append(textOf(node, "id"));
        for (const Json &c : node["children"])
            walk(c, depth + 1, ancestors);
    };
    for (const Json &root : m_tree)
        walk(root, 0, {});
    return out;
}

// Each type has its parent one step up: CITY under AREA, AREA under ZONE, ZONE under REGION. Any
// other type, REGION included, gets an empty list and so no candidates in `availableParents`.
QStringList TerritoryController::allowedParentTypes(const QString &type) const
{
    if (type == QLatin1String("ZONE"))
        return {QStringLiteral("REGION")};
    if (type == QLatin1String("AREA"))
        return {QStringLiteral("ZONE")};
    if (type == QLatin1String("CITY"))
        return {QStringLiteral("AREA")};
    return {};
}

QVariantList TerritoryController::availableParents(const QString &type, const QString &editedId) const
{
    QVariantList out;
    const QStringList allowed = allowedParentTypes(type);
    for (const Json &t : m_list->rows()) {
        const QString parent = textOf(t, "parentId");
        // With a type chosen, the row's own type must be an allowed parent type: for "AREA" the
        // ZONE rows are offered. The id test keeps a territory from being its own parent.
        const bool take = type.isEmpty() ? (parent.isEmpty() || parent == QLatin1String("0"))
                                         : (allowed.contains(textOf(t, "type")) && textOf(t, "id") != editedId);
        if (take)
            out.append(json::toVariant(t));
    }
    return out;
}

// Looks only among the rows the list holds; an id not found gives an empty map.
QVariantMap TerritoryController::territory(const QString &id) const
{
    const auto t = m_list->find(id);
    return t ? json::toVariant(*t).toMap() : QVariantMap();
}

void TerritoryController::save(const QString &territoryId, const QVariantMap &form)
{
    // A field left blank or holding only spaces is sent as an explicit null, not as an empty text
    // and not left out.
    auto trimmedOrNull = [&](const char *key) -> Json {
        const QString v = form.value(QLatin1String(key)).toString().trimmed();
        return v.isEmpty() ? Json() : Json(json::ss(v));
    };
    Json body = Json::object();
    body["name"] = json::ss(form.value(QStringLiteral("name")).toString().trimmed());
    body["type"] = json::ss(form.value(QStringLiteral("type")).toString());
    // ACTIVE stands in only when the form has no status key; an empty status is sent as it is.
    body["status"] = json::ss(form.value(QStringLiteral("status"), QStringLiteral("ACTIVE")).toString());
    body["description"] = trimmedOrNull("description");
    body["code"] = trimmedOrNull("code");
    const QString parent = form.value(QStringLiteral("parentId")).toString();
    if (!parent.isEmpty() && parent != QLatin1String("0"))
        body["parentId"] = json::ss(parent);
    // The answer can arrive after the controller is gone, so the callback holds a guarded pointer
    // and stays silent then.
    QPointer<TerritoryController> self(this);
    detachBool(territoryId.isEmpty() ? createTerritory(body) : updateTerritory(territoryId, body), [self](bool ok) {
        if (self)
            Q_EMIT self->saveFinished(ok);
    });
}

void TerritoryController::remove(const QString &territoryId)
{
    QPointer<TerritoryController> self(this);
    detachBool(deleteTerritory(territoryId), [self](bool ok) {
        if (self)
            Q_EMIT self->removeFinished(ok);
    });
}
