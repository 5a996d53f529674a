#pragma once
// The store's settings read from the server for a controller that shows them (StoreController,
// DeliveryController): one road for both.

#include "core/Json.h"
#include "store/SettingRepo.h"
#include "ui/Utils.h"

#include <QDebug>
#include <QPointer>
#include <QString>
#include <QCoroTask>

namespace storesettings {

// Asks for the settings of `storeId`, keeps a copy without the admin PIN in the preferences and hands the
// answer to `owner->updateStoreSettingsFromData`. False where the owner is gone or the answer holds none.
template <typename Owner>
QCoro::Task<bool> fetchInto(Owner *owner, QString storeId)
{
    QPointer<Owner> self(owner);
    BaseResponse answer = co_await SettingRepo().getStoreSetting(storeId);
    if (!self || !answer.ok() || !answer.data.is_object())
        co_return false;
    // The cached copy never holds the admin PIN.
    Json cached = answer.data;
    cached.erase("adminPin");
    Utils::saveStoreSettingsToPrefs(cached);
    self->updateStoreSettingsFromData(answer.data);
    co_return true;
}

// Starts `owner->fetchStoreSettings(storeId)` without waiting; a failure is logged after `failure`.
template <typename Owner>
void start(Owner *owner, const QString &storeId, const char *failure)
{
    [](QPointer<Owner> self, QString id, const char *why) -> QCoro::Task<> {
        try {
            if (self)
                co_await self->fetchStoreSettings(id);
        } catch (const std::exception &e) {
            qWarning().noquote() << QString::fromUtf8(why) + QString::fromUtf8(e.what());
        }
    }(owner, storeId, failure);
}

} // namespace storesettings
