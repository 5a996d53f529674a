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
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class MilkDistributionRepo;
class UserAccessController;

namespace milk {
// A list answer as one page of a kit list: a refused answer fails with its message (with none, or an empty
// one, `fallback`); a paged list (`page` given) names that page when the answer does not, and one page at
// least; an unpaged list names no page.
ListPage pageOf(const BaseResponse &answer, const QString &fallback, std::optional<int> page = std::nullopt);
} // namespace milk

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

    // A create sent exactly once (`sendOnce`): made (its reply carries the record), found by the look-up
    // after a lost reply (or a doubt left earlier of the same record), refused by the server (a 4xx), not
    // made (a complete look-up found nothing), or unchecked (the look-up could not be read: still in doubt,
    // nothing sent again).
    enum class Once { Made, Found, Refused, NotMade, Unchecked };
    struct OnceResult
    {
        Once outcome = Once::Unchecked;
        BaseResponse answer; // the create's reply, when one came
        bool earlier = false; // found: the doubt left by an earlier tap, nothing sent this time
        bool saved() const { return outcome == Once::Made || outcome == Once::Found; }
        // The toast of a save: `made`, or that the earlier one is on the server.
        QString savedText(const QString &made) const;
    };
    // How one kind of create is looked up: the list it joins and what tells its record apart.
    struct OnceLookUp
    {
        const char *kind = nullptr; // its kind in the store file's creates_in_doubt
        QString listOp;             // the list the record joins (a paged one is read to its last page)
        const char *rowsKey = "";   // the list's records under data[rowsKey], "" for data itself
        // The records of a reply that is no plain list (a record's own entries); none: unreadable.
        std::function<std::optional<std::vector<Json>>(const Json &data)> rowsOf;
        std::function<QString(const Json &record)> key;              // a record's identity
        std::function<bool(const Json &sent, const Json &record)> same; // the record is the one sent
        std::function<bool(const BaseResponse &)> made;             // the reply carries the record
    };
    // A look-up in `listOp` (records under `rowsKey`) whose record is told apart by `fields`, each the body sent holds
    // equal in the record (numbers by value, else as text); a record's identity is its id.
    static OnceLookUp lookUpBy(const char *kind, QString listOp, const char *rowsKey, std::vector<const char *> fields);
    // The field `key` equal in both (numbers by value, else as text; absent reads as empty).
    static bool sameField(const Json &a, const Json &b, const char *key);

protected:
    // A screen's action (`run`) once started: the controller's `saving` flag up until it ends, then its
    // isSavingChanged and actionFinished(action, id, ok) (none when the controller went meanwhile).
    template <class C>
    static void settleAction(C *controller, bool C::*saving, QCoro::Task<bool> task, QString action, QString id)
    {
        controller->*saving = true;
        Q_EMIT controller->isSavingChanged();
        QPointer<C> self(controller);
        QCoro::connect(std::move(task), controller, [self, saving, action, id](bool ok) {
            if (!self)
                return;
            self.data()->*saving = false;
            Q_EMIT self->isSavingChanged();
            Q_EMIT self->actionFinished(action, id, ok);
        });
    }

    explicit MilkMasterController(QObject *parent = nullptr);
    // The repository given (tests) or a new one over the registered HTTP service.
    explicit MilkMasterController(std::shared_ptr<MilkDistributionRepo> repo, QObject *parent = nullptr);

    UserAccessController *access() const { return m_access; }
    // True when `right` holds; otherwise toasts the refusal (when there is one).
    bool permitted(bool right, const char *refusal) const;
    // One guarded call: the answer when it succeeded (with data for loads), none after its toast.
    QCoro::Task<std::optional<BaseResponse>> send(QString operation, Json args, Texts texts, bool needsData);
    // The create `op(args)` kept in doubt from the send until its reply or a look-up decides it: a doubt left
    // earlier (this run or another) is looked up first, and the records the list held before the send are
    // never taken for it. `sent` is what `lookUp.same` compares; `listArgs` the look-up's list call. Toasts
    // the doubt's outcomes (unchecked, not made); the caller the rest (`OnceResult::savedText`).
    QCoro::Task<OnceResult> sendOnce(OnceLookUp lookUp, QString op, Json args, Json sent, Json listArgs);
    // `send` for a create through `sendOnce`: the reply when it was made, a reply of `texts.success` (or of
    // the earlier one found) when the look-up found it; none after the failure's or the doubt's toast.
    QCoro::Task<std::optional<BaseResponse>> sendCreate(OnceLookUp lookUp, QString op, Json args, Json sent, Json listArgs,
                                                        Texts texts);
    // A write whose create goes through `sendOnce` (`write` otherwise).
    QCoro::Task<bool> writeOnce(OnceLookUp lookUp, QString op, Json args, Json sent, Json listArgs, Texts texts, bool right,
                                std::function<QCoro::Task<>()> reload);
    // A write: permission, call, success toast, the reload, true; or the failure toast and false.
    QCoro::Task<bool> write(QString operation, Json args, Texts texts, bool right, std::function<QCoro::Task<>()> reload);
    // The frame of both writes: permission, the busy count around `sending()`, its success toast and the reload.
    QCoro::Task<bool> writeWith(Texts texts, bool right,
                                std::function<QCoro::Task<std::optional<BaseResponse>>()> sending,
                                std::function<QCoro::Task<>()> reload);
    void busy(int delta);
    static void toast(const QString &text);
    // A list model whose loads count in this controller's busy count.
    PagedListModel *makeList(const char *idKey);

    std::shared_ptr<MilkDistributionRepo> m_repo;
    QPointer<UserAccessController> m_access;

private:
    int m_busy = 0;
};
