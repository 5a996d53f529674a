#pragma once
// The territories list and tree, and their form's save and delete.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/PagedListModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"
#include "milk/kit/MilkRecordSlot.h"
#include "milk/masters/MilkMasters.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>

class MilkDistributionRepo;
class UserAccessController;

class TerritoryController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *list READ list CONSTANT)
    // The loaded territories as the route form and the route filter pick them, kept in step by id.
    Q_PROPERTY(KeyedRecordModel *territories READ territoriesModel CONSTANT)
    // The tree walked depth first: each row with "depth", "ancestors" (ids) and "childCount".
    // The tree as rows in walking order (depth, ancestors, childCount), kept in step by id.
    Q_PROPERTY(KeyedRecordModel *treeRows READ treeRowsModel CONSTANT)
public:
    explicit TerritoryController(QObject *parent = nullptr);
    explicit TerritoryController(std::shared_ptr<MilkDistributionRepo> repo);
    void onInit();

    PagedListModel *list() const { return m_list; }
    KeyedRecordModel *territoriesModel() const { return m_list; }
    QVariantList territoryTree() const { return json::toVariant(m_tree).toList(); }
    QVariantList treeRows() const;
    KeyedRecordModel *treeRowsModel() { return &m_treeRowsModel; }
    const Json &tree() const { return m_tree; }

    QCoro::Task<> getTerritories();
    QCoro::Task<bool> createTerritory(Json body);
    QCoro::Task<bool> updateTerritory(QString id, Json body);
    QCoro::Task<bool> deleteTerritory(QString id);

    Q_INVOKABLE void reload();
    Q_INVOKABLE bool canManage() const;
    // The parent candidates of a type (none chosen: the roots), the edited territory left out.
    Q_INVOKABLE QVariantList availableParents(const QString &type, const QString &editedId) const;
    Q_INVOKABLE QStringList allowedParentTypes(const QString &type) const;
    Q_INVOKABLE QVariantMap territory(const QString &id) const;
    // The form's save: validates, builds the body, sends; the result comes as saveFinished.
    Q_INVOKABLE void save(const QString &territoryId, const QVariantMap &form);
    Q_INVOKABLE void remove(const QString &territoryId);

Q_SIGNALS:
    void treeChanged();
    void saveFinished(bool ok);
    void removeFinished(bool ok);

private:
    PagedListModel *m_list;
    Json m_tree = Json::array();
    KeyedRecordModel m_treeRowsModel;
};
