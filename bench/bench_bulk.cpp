// The bulk tools: a 500-line price request built from the bulk page's selection (against copying the
// same ids), and the rows of a 20,000-row workbook counted (against reading the file's bytes).

#include "bulk/BulkInventoryRepo.h"
#include "bulk/BulkUpdatePage.h"
#include "inventory/InventoryController.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

QList<Product> products(int n)
{
    QList<Product> out;
    for (int i = 1; i <= n; ++i) {
        Product p;
        p.id = i;
        p.name = QStringLiteral("Product %1").arg(i);
        p.price = 10 + i;
        out << p;
    }
    return out;
}

void requestBaseline(benchmark::State &state)
{
    QList<qint64> ids;
    for (qint64 i = 1; i <= 500; ++i)
        ids << i;
    for (auto _ : state) {
        QList<qint64> copy = ids;
        copy.detach();
        benchmark::DoNotOptimize(copy);
    }
}

void requestFromSelection(benchmark::State &state)
{
    BulkUpdatePage page;
    page.setInventory(nullptr);
    page.setPageProducts(products(500));
    for (qint64 i = 1; i <= 500; ++i)
        page.toggleProduct(i);
    page.setSellingPriceText(QStringLiteral("120"));
    page.setUpdateMrp(false);
    for (auto _ : state) {
        auto r = page.priceRequest();
        auto body = BulkInventoryRepo::priceBody(std::get<BulkPriceRequest>(r), QStringLiteral("store"));
        benchmark::DoNotOptimize(body);
    }
}

QString workbook(QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    auto put = [&](const QString &name, const QByteArray &data) {
        QuaZipFile f(&zip);
        f.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        f.write(data);
        f.close();
    };
    QByteArray rows;
    for (int r = 1; r <= 20000; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>Item " + n + "</t></is></c><c r=\"B" + n +
                "\"><v>" + n + "</v></c></row>";
    }
    put(QStringLiteral("xl/workbook.xml"), "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Sheet1\" r:id=\"rId1\"/></sheets></workbook>");
    put(QStringLiteral("xl/_rels/workbook.xml.rels"),
        "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
    put(QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData>" + rows + "</sheetData></worksheet>");
    zip.close();
    return path;
}

void workbookBaseline(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = workbook(dir);
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}

void workbookCount(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = workbook(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(InventoryController::countXlsxRows(path));
}

} // namespace

BENCHMARK(requestBaseline)->Name("bulk_request/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(requestFromSelection)->Name("bulk_request/500_lines")->Unit(benchmark::kMicrosecond);
BENCHMARK(workbookBaseline)->Name("workbook_rows/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(workbookCount)->Name("workbook_rows/20000_rows")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
