// A 100-line parsed bill opened in the review: the bill read from its JSON, the purchase form filled and the
// lines' view built (what the editor dialog shows first), against a bare parse of the same text. The page's
// target: 200 ms of work.

#include "core/Json.h"
#include "purchases/ParsedBill.h"
#include "purchases/ParsedBillEditor.h"
#include "purchases/PurchaseAIController.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <string>

namespace {

std::string billText()
{
    Json items = Json::array();
    for (int i = 0; i < 100; ++i)
        items.push_back({{"name", "Item number " + std::to_string(i) + " from the supplier's bill"},
                         {"hsn_sac", "0402"},
                         {"quantity", i % 7 ? 3 : 2.5},
                         {"unit_price", 12.5 + i},
                         {"tax_rate", i % 2 ? 18 : 5},
                         {"productId", i % 3 ? Json(nullptr) : Json(i + 1)}});
    const Json bill = {{"id", 7},
                       {"fileName", "bill.pdf"},
                       {"status", "COMPLETED"},
                       {"createdAt", "2026-12-15T09:30:00.000Z"},
                       {"parsedData", {{"invoice_number", "FF-1"}, {"invoice_date", "2026-12-15"}, {"items", items},
                                       {"totals", {{"total_taxable_amount", 1000}, {"total_tax_amount", 100}, {"total_amount", 1100}}}}}};
    return bill.dump();
}

void baseline(benchmark::State &state)
{
    const std::string text = billText();
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(QByteArray::fromStdString(text)));
}

void openEditor(benchmark::State &state)
{
    const std::string text = billText();
    PurchaseAIController ai;
    for (auto _ : state) {
        const purchaseai::ParsedBill bill = purchaseai::ParsedBill::fromJson(json::parse(QByteArray::fromStdString(text)));
        ParsedBillEditor editor(bill, &ai);
        editor.start();
        // The rows the dialog's lines view reads (built as the editor started).
        benchmark::DoNotOptimize(editor.lineRows()->records());
        benchmark::DoNotOptimize(bill.toMap());
        editor.finish();
    }
}

void dropMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

BENCHMARK(baseline)->Name("bill_review/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(openEditor)->Name("bill_review/open_100_lines")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(dropMessages);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
