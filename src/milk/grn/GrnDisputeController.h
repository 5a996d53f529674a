#pragma once
// Raises, resolves and reopens the disputes of received GRNs, with their photos.

#include "core/Json.h"
#include "core/KeyedRecordModel.h"
#include "core/Property.h"
#include "milk/core/MilkMasterController.h"
#include "milk/grn/Grn.h"

#include <QDateTime>
#include <QHash>
#include <QVariantMap>
#include <optional>

class GrnDisputeController : public MilkMasterController
{
    Q_OBJECT
    Q_PROPERTY(QObject *dispute READ dispute CONSTANT)
    // The evidence photos by path: a photo whose upload ends changes in place, the others keep their thumbnails.
    Q_PROPERTY(KeyedRecordModel *photos READ photosModel CONSTANT)
    Q_PROPERTY(bool isUploading READ isUploading NOTIFY photosChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
public:
    using Uploader = std::function<QCoro::Task<std::optional<QString>>(QString path)>;

    explicit GrnDisputeController(QObject *parent = nullptr);
    explicit GrnDisputeController(std::shared_ptr<MilkDistributionRepo> repo);

    MilkRecordSlot *dispute() const { return m_dispute; }
    // Each photo with its own address: [{path, url, uploading}].
    QVariantList photos() const;
    KeyedRecordModel *photosModel() { return &m_photosModel; }
    bool isUploading() const;
    bool isBusy() const { return m_acting; }

    // The upload of one evidence photo; replaced in tests.
    static void setUploader(Uploader uploader);

    QCoro::Task<bool> raise(QString grnId, Json body);
    // input: {resolution, resolutionNotes, adjustStock, reopenDisabled, items}.
    QCoro::Task<bool> resolve(QString grnId, Json input);
    QCoro::Task<bool> reopen(QString grnId);

    Q_INVOKABLE void open(const QString &grnId);
    Q_INVOKABLE void addPhoto(const QString &path);
    Q_INVOKABLE void removePhoto(const QString &path);
    Q_INVOKABLE void clearPhotos();
    Q_INVOKABLE void run(const QString &action, const QString &grnId, const QVariantMap &input = {});
    Q_INVOKABLE QVariantList adjustmentItems(const QVariantList &items, const QVariantMap &rejected, const QVariantMap &reasons) const;
    Q_INVOKABLE static double receivedOf(const QVariantMap &item);

Q_SIGNALS:
    void photosChanged();
    void busyChanged();
    void actionFinished(const QString &action, bool ok);

private:
    // The call with the client's own success toast.
    QCoro::Task<bool> sendFixed(QString operation, Json args, Texts texts);
    struct Photo
    {
        QString path;
        QString url;
        bool uploading = true;
    };
    QList<Photo> m_photos;
    KeyedRecordModel m_photosModel;
    MilkRecordSlot *m_dispute;
    bool m_acting = false;
};
