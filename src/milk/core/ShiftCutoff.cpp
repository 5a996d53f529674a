/*
 * Loads a store's morning and evening cut-off times from the backend into properties and writes
 * edited times back. loadFromBackend fills the two times and remembers the metadata along with the
 * store it came from; saveToBackend refuses to run until that has succeeded for the store now
 * selected. A save reads the configuration afresh, merges the two times in through mergedMetadata
 * and sends the result. Both are coroutines, so each checks after a wait that the controller still
 * exists before touching it.
 */
#include "milk/core/ShiftCutoff.h"

#include "core/Detached.h"
#include "core/Registry.h"
#include "core/Toast.h"
#include "i18n/LocalString.h"
#include "milk/core/MilkDistributionRepo.h"
#include "milk/core/UserAccess.h"

#include <QCoreApplication>
#include <QDebug>

ShiftCutoffController::ShiftCutoffController()
    : ShiftCutoffController(MilkDistributionRepo::registered())
{
}

// The access controller is looked up once, here, so it has to be registered before this object is
// built for canConfigure to become true.
ShiftCutoffController::ShiftCutoffController(std::shared_ptr<MilkDistributionRepo> repo)
    : m_repo(std::move(repo)), m_access(Registry::instance().find<UserAccessController>())
{
    connect(m_access, &MilkAccessSource::accessChanged, this, &ShiftCutoffController::canConfigureChanged);
}

void ShiftCutoffController::onInit() { detached::start(loadFromBackend()); }
void ShiftCutoffController::reload() { detached::start(loadFromBackend()); }

// The QPointer turns null when the access controller is destroyed, and the answer is then no.
bool ShiftCutoffController::canConfigure() const { return m_access && m_access->isFactorySide(); }

// Hour and minute fall back separately. With a fallback of 3:30, "7:5" gives 07:05, "6" gives
// 06:30 and not 06:00, "25:xx" gives 23:30, and an empty text gives 03:30.
QTime ShiftCutoffController::parseTime(const QString &text, const QTime &fallback)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    bool ok = false;
    int hour = parts.value(0).trimmed().toInt(&ok);
    // A failed toInt returns 0, which would pass for midnight if it were not replaced.
    if (!ok)
        hour = fallback.hour();
    int minute = fallback.minute();
    if (parts.size() > 1) {
        const int m = parts[1].trimmed().toInt(&ok);
        if (ok)
            minute = m;
    }
    // QTime built from an hour or minute out of range is invalid, so both are clamped first.
    return QTime(std::clamp(hour, 0, 23), std::clamp(minute, 0, 59));
}

QString ShiftCutoffController::formatTime(const QTime &time)
{
    return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

Json ShiftCutoffController::mergedMetadata(const Json &loaded, const QTime &morning, const QTime &evening)
{
    Json metadata = loaded.is_object() ? loaded : Json::object();
    // The whole "shiftCutoffs" entry is replaced, so other keys inside it do not survive; its
    // sibling keys do. A morning of 3:30 is written as "03:30".
    metadata["shiftCutoffs"] = Json{
        {"MORNING", {{"cutoffTime", json::ss(formatTime(morning))}, {"appliesFor", "SAME_DAY"}}},
        {"EVENING", {{"cutoffTime", json::ss(formatTime(evening))}, {"appliesFor", "NEXT_DAY"}}},
    };
    return metadata;
}

// Changes the property only; nothing is sent until save. Any shift other than exactly "EVENING"
// sets the morning time, and 24:60 becomes 23:59.
void ShiftCutoffController::setTimes(const QString &shift, int hour, int minute)
{
    const QTime t(std::clamp(hour, 0, 23), std::clamp(minute, 0, 59));
    if (shift == QLatin1String("EVENING"))
        setEveningCutoff(t);
    else
        setMorningCutoff(t);
}

QCoro::Task<> ShiftCutoffController::loadFromBackend()
{
    QPointer<ShiftCutoffController> self(this);
    setIsLoading(true);
    setErrorMessage(QString());
    const QString store = milk::selectedStoreId();
    // Reloading the same store keeps timesRead, so a failed refresh does not block saving times
    // already read. Another store starts unread.
    if (store != m_metadataStore)
        setTimesRead(false);
    try {
        const Json args{{"storeId", json::ss(store)}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("getDistributionConfig"), args);
        if (!self)
            co_return;
        if (!answer.ok() || answer.data.is_null()) {
            setErrorMessage(answer.message.value_or(LocalString::instance().text(QStringLiteral("msc_load_failed"))));
        } else {
            json::requireObject(answer.data, "distribution configuration");
            const auto meta = answer.data.find("metadata");
            Json metadata = Json::object();
            if (meta != answer.data.end() && !meta->is_null()) {
                // Thrown before m_metadata is assigned, so a malformed answer leaves the earlier
                // metadata and its store in place.
                if (!meta->is_object())
                    throw JsonTypeError("\"metadata\" is not a map");
                metadata = *meta;
            }
            m_metadata = metadata;
            // The store asked for, not the one selected now: if the user switched during the wait,
            // the two differ and saveToBackend refuses.
            m_metadataStore = store;
            const Json cutoffs = metadata.contains("shiftCutoffs") && metadata["shiftCutoffs"].is_object()
                                     ? metadata["shiftCutoffs"]
                                     : Json::object();
            for (const char *shift : {"MORNING", "EVENING"}) {
                const auto it = cutoffs.find(shift);
                if (it == cutoffs.end() || !it->is_object() || !it->contains("cutoffTime"))
                    continue;
                const QString text = json::textForm((*it)["cutoffTime"]);
                if (QLatin1String(shift) == QLatin1String("MORNING"))
                    setMorningCutoff(parseTime(text, morningCutoff()));
                else
                    setEveningCutoff(parseTime(text, eveningCutoff()));
            }
            // Set even when the configuration holds no cut-offs, so a store without any can have
            // its first ones saved.
            setTimesRead(true);
        }
    } catch (const std::exception &e) {
        // The exception may arrive after the controller is gone, so the handler checks before
        // using a member.
        if (!self)
            co_return;
        setErrorMessage(QString::fromUtf8(e.what()));
    }
    setIsLoading(false);
}

QCoro::Task<bool> ShiftCutoffController::saveToBackend()
{
    if (!canConfigure()) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("msc_denied")));
        co_return false;
    }
    if (!timesRead() || m_metadataStore != milk::selectedStoreId()) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("msc_not_read")));
        co_return false;
    }
    QPointer<ShiftCutoffController> self(this);
    setIsLoading(true);
    setErrorMessage(QString());
    const QString store = milk::selectedStoreId();
    if (store.isEmpty()) {
        ToastBus::show(LocalString::instance().text(QStringLiteral("msc_no_store")));
        setIsLoading(false);
        co_return false;
    }
    bool saved = false;
    try {
        // The other settings of the metadata are read again first: another screen (GRN Config) may have
        // changed them since this controller read them.
        {
            const Json args{{"storeId", json::ss(store)}};
            const BaseResponse loaded = co_await m_repo->call(QStringLiteral("getDistributionConfig"), args);
            if (!self)
                co_return false;
            // Throwing skips the update below: without a fresh read nothing is written.
            if (!loaded.ok() || !loaded.data.is_object())
                throw std::runtime_error(loaded.message.value_or(QStringLiteral("the configuration could not be read"))
                                             .toStdString());
            const auto meta = loaded.data.find("metadata");
            m_metadata = meta != loaded.data.end() && meta->is_object() ? *meta : Json::object();
            m_metadataStore = store;
        }
        // The times are taken after the wait, so an edit made during the re-read is part of what
        // is sent.
        const Json args{{"storeId", json::ss(store)},
                        {"metadata", mergedMetadata(m_metadata, morningCutoff(), eveningCutoff())}};
        const BaseResponse answer = co_await m_repo->call(QStringLiteral("updateDistributionConfig"), args);
        if (!self)
            co_return false;
        if (answer.ok()) {
            // What was just accepted becomes the metadata held.
            m_metadata = args["metadata"];
            ToastBus::showAsSent(answer.message.value_or(LocalString::instance().text(QStringLiteral("msc_saved"))));
            saved = true;
        } else {
            ToastBus::showAsSent(answer.message.value_or(LocalString::instance().text(QStringLiteral("msc_save_failed"))));
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        ToastBus::show(LocalString::instance().text(QStringLiteral("msc_error_n")).arg(QString::fromUtf8(e.what())));
    }
    setIsLoading(false);
    co_return saved;
}

void ShiftCutoffController::save()
{
    // The result is dropped because saveToBackend has already told the user the outcome.
    QCoro::connect(saveToBackend(), this, [](bool) {});
}
