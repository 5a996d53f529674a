#pragma once
// The frame every milk master controller runs its operations in: the permission the operation names, the
// busy count (the loading flag stays on until the last operation ends), one repository call, the success or
// failure toast, and a reload after a write. Lists sit in the paged list model; a record opened by a screen
// sits in a slot bound to its id.

#include "core/Json.h"
#include "core/PagedListModel.h"
#include "core/Property.h"
#include "milk/kit/MilkRecordSlot.h"
#include "net/BaseResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>

class MilkDistributionRepo;
class UserAccessController;

class MilkMasterController : public QObject
{
    Q_OBJECT
    KV_READONLY_PROPERTY(bool, isLoading, setIsLoading, false)
    KV_READONLY_PROPERTY(QString, errorMessage, setErrorMessage, QString())
public:
    struct Texts
    {
        const char *refusal = nullptr; // none: no permission check
        const char *success = nullptr;
        const char *failure = nullptr;
    };

protected:
    explicit MilkMasterController(QObject *parent = nullptr);
    // The repository given (tests) or a new one over the registered HTTP service.
    explicit MilkMasterController(std::shared_ptr<MilkDistributionRepo> repo, QObject *parent = nullptr);

    UserAccessController *access() const { return m_access; }
    // True when `right` holds; otherwise toasts the refusal (when there is one).
    bool permitted(bool right, const char *refusal) const;
    // One guarded call: the answer when it succeeded (with data for loads), none after its toast.
    QCoro::Task<std::optional<BaseResponse>> send(QString operation, Json args, Texts texts, bool needsData);
    // A write: permission, call, success toast, the reload, true; or the failure toast and false.
    QCoro::Task<bool> write(QString operation, Json args, Texts texts, bool right, std::function<QCoro::Task<>()> reload);
    void busy(int delta);
    static void toast(const QString &text);
    // A list model whose loads count in this controller's busy count.
    PagedListModel *makeList(const char *idKey);

    std::shared_ptr<MilkDistributionRepo> m_repo;
    QPointer<UserAccessController> m_access;

private:
    int m_busy = 0;
};
