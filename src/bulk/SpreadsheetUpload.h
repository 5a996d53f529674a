#pragma once
// The spreadsheet upload (a service; no QML registration): a workbook's rows counted on a worker thread
// with its progress, the upload to the server and the sample workbook. The upload screen owns one; the
// inventory facade forwards its old names to its own.

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class InventoryRepo;

class SpreadsheetUpload : public QObject
{
    Q_OBJECT

public:
    explicit SpreadsheetUpload(std::shared_ptr<InventoryRepo> repo = {}, QObject *parent = nullptr);
    ~SpreadsheetUpload() override;

    void setRepo(std::shared_ptr<InventoryRepo> repo) { m_repo = std::move(repo); }

    // 0..100; 100 once the last parse has its count.
    int progress() const { return m_progress; }
    // The rows of "Sheet1" (header included) of the last parse; 0 for a file that is no workbook.
    int itemCount() const { return m_itemCount; }
    void setItemCount(int count);

    // Counts the rows of "Sheet1" into itemCount, moving progress to 100. The workbook is read on a worker
    // thread; a later parse supersedes an earlier one still running.
    void parse(const QString &path);
    // The last used row of the sheet named `sheetName` (0 when there is none); throws for a file that is
    // no readable workbook or holds a part above kMaxPart once unpacked. Nothing goes to disk.
    static int countRows(const QString &path, const QString &sheetName = QStringLiteral("Sheet1"),
                         const std::function<void(int)> &progress = {});
    static constexpr qint64 kMaxPart = 64LL * 1024 * 1024;

    // Sends the workbook for the selected store; the answer is shown as a toast. On success `uploaded`
    // runs, then `catalogueChanged` (default: the registered categories from the server and the listing's
    // first page from the server).
    QCoro::Task<bool> upload(QString path);
    std::function<void()> uploaded;
    std::function<QCoro::Task<>()> catalogueChanged;

    void downloadSample();

Q_SIGNALS:
    void progressChanged();
    void itemCountChanged();

private:
    void setProgress(int progress);

    std::shared_ptr<InventoryRepo> m_repo;
    int m_progress = 0;
    int m_itemCount = 0;
    int m_generation = 0;
};
