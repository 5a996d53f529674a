#pragma once
// Table categories: the record, its list reply, the repository and the controller that holds the store's
// category list and the add/edit form.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

struct TableCategory
{
    std::optional<QString> id;
    QString name;
    std::optional<QString> description;
    QString storeId;
    std::optional<QString> createdAt, updatedAt;

    // Raises JsonTypeError for a non-object or an "id" that is neither text nor null.
    static TableCategory fromJson(const Json &json);
    Json toJson() const;
};

struct TableCategoryResponse
{
    std::optional<bool> status;
    std::optional<QString> message;
    std::optional<QList<TableCategory>> data;

    // Never raises: an unreadable status is none, an unreadable element empties the whole list.
    static TableCategoryResponse fromJson(const Json &json);
    Json toJson() const;
};

class TableCategoryRepo
{
public:
    QCoro::Task<TableCategoryResponse> getTableCategories(QString storeId);
    QCoro::Task<BaseResponse> createTableCategory(QString name, std::optional<QString> description, QString storeId);
    QCoro::Task<BaseResponse> updateTableCategory(QString id, QString name, std::optional<QString> description,
                                                  QString storeId);
    QCoro::Task<BaseResponse> deleteTableCategory(QString id, QString storeId);
};

class TableCategoryController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found in the registry")
    KV_PROPERTY(QString, nameController, setNameController, {})
    KV_PROPERTY(QString, descriptionController, setDescriptionController, {})
    // The categories as rows keyed by id: a reload updates a kept category's row in place.
    Q_PROPERTY(KeyedRecordModel *tableCategories READ tableCategoryRows CONSTANT)
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(bool, isSaving, setIsSaving, false)
    Q_PROPERTY(QVariant editingCategory READ editingCategoryModel NOTIFY editingCategoryChanged)
    KV_PROPERTY(bool, isNameValidationOn, setIsNameValidationOn, false)

public:
    // loadOnInit false: no first load (tests that drive the loads themselves).
    explicit TableCategoryController(bool loadOnInit = true, QObject *parent = nullptr);

    const QList<TableCategory> &tableCategories() const { return m_categories; }
    QVariantList tableCategoriesModel() const;
    KeyedRecordModel *tableCategoryRows() { return &m_categoryRows; }
    const std::optional<TableCategory> &editingCategory() const { return m_editing; }
    QVariant editingCategoryModel() const;

    QCoro::Task<> loadTableCategories();
    QCoro::Task<bool> createTableCategory();
    QCoro::Task<bool> updateTableCategory(QString id);
    QCoro::Task<bool> deleteTableCategory(QString id);
    Q_INVOKABLE void clearForm();
    void setFormForEditing(const TableCategory &category);
    Q_INVOKABLE void editCategory(const QVariant &category);

    // QML: start the operations; `saved`/`deleted` report the outcome.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void save();
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE QString categoryName(const QVariant &id) const;

    static QString storeId();

Q_SIGNALS:
    void tableCategoriesChanged();
    void editingCategoryChanged();
    void saved(bool ok);
    void deleted(bool ok);

private:
    QCoro::Task<> saveTask();
    QCoro::Task<> removeTask(QString id);
    QCoro::Task<bool> saveForm(std::optional<QString> id);
    TableCategoryRepo m_repo;
    QList<TableCategory> m_categories;
    std::optional<TableCategory> m_editing;
    KeyedRecordModel m_categoryRows;
};
