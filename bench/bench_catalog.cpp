// Reading a page of catalogue products into records as a reply's body reaches the catalogue (the
// records read straight from the body's bytes, with their typed, number and flag rules, variants, unit
// details), against a bare parse of the same bytes by the app's JSON reader; the library's own parser,
// the records read through a parsed tree and from a tree parsed once for comparison; and unit factor
// look-ups.

#include "catalog/PagedResponses.h"
#include "catalog/ProductPage.h"
#include "catalog/UnitHelper.h"
#include "core/Json.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// 500 products of the server's form; every fifth with three variants.
std::string productPage()
{
    Json list = Json::array();
    for (int i = 1; i <= 500; ++i) {
        Json p = Json::object();
        p["id"] = i;
        p["name"] = "Product " + std::to_string(i);
        p["price"] = i % 2 ? Json(12.5) : Json("12");
        p["mrp"] = 15;
        p["unit"] = "1";
        p["unitId"] = "3";
        p["unitName"] = "PCS";
        p["productCategoryId"] = "4";
        p["wantToManageStock"] = 1;
        p["currentStockCount"] = i % 50;
        p["taxRate"] = 18;
        p["additionalPrice"] = "{\"1\":11}";
        p["tags"] = Json::array({"a", "b"});
        p["unitDetail"] = Json::object({{"id", 3}, {"unit_name", "PCS"}, {"unit", 1}});
        Json variants = Json::array();
        if (i % 5 == 0)
            for (int v = 0; v < 3; ++v)
                variants.push_back(Json::object({{"id", i * 10 + v}, {"productId", i}, {"name", "V"}, {"price", 10 + v},
                                                 {"unitId", "3"}, {"wantToManageStock", true}, {"currentStockCount", "4"}}));
        p["variants"] = variants;
        list.push_back(p);
    }
    Json page = Json::object({{"status", true}, {"message", "ok"}});
    page["data"] = Json::object({{"totalItems", 500}, {"data", list}, {"totalPages", 1}, {"currentPage", 1}});
    return page.dump();
}

const QByteArray &page()
{
    static const QByteArray text = QByteArray::fromStdString(productPage());
    return text;
}

void baseline(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(json::parse(page()));
}

void libraryParse(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(page().constBegin(), page().constEnd()));
}

void products(benchmark::State &state)
{
    for (auto _ : state) {
        bool direct = false;
        const ProductResponse r = productpage::read(page(), direct);
        if (!direct || !r.data || !r.data->data || r.data->data->size() != 500)
            state.SkipWithError("unexpected page");
        benchmark::DoNotOptimize(r.data->data->size());
    }
}

void productsThroughTree(benchmark::State &state)
{
    for (auto _ : state) {
        const ProductResponse r = ProductResponse::fromJson(json::parse(page()));
        if (!r.data || !r.data->data || r.data->data->size() != 500)
            state.SkipWithError("unexpected page");
        benchmark::DoNotOptimize(r.data->data->size());
    }
}

// The records alone, from a tree parsed once (what the decoder adds to the parse).
void productsFromTree(benchmark::State &state)
{
    const Json tree = json::parse(page());
    for (auto _ : state) {
        const ProductResponse r = ProductResponse::fromJson(tree);
        benchmark::DoNotOptimize(r.data->data->size());
    }
}

void unitFactors(benchmark::State &state)
{
    const UnitList units{};
    const QString names[] = {QStringLiteral(" KG "), QStringLiteral("gm"), QStringLiteral("Dozen"), QStringLiteral("sq ft")};
    for (auto _ : state)
        for (const QString &n : names)
            benchmark::DoNotOptimize(UnitHelper::getGramsPerUnit(n, units));
}

} // namespace

// The page rows are short (about a millisecond) and sensitive to what else the machine runs: each runs
// nine times, interleaved at random with the others' runs (see main), so that the floor and the figures
// see the same conditions; bench/run keeps each row's fastest run.
BENCHMARK(baseline)->Name("catalog_page/baseline")->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(libraryParse)->Name("catalog_page/library_parse")->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(products)->Name("catalog_page/records")->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(productsThroughTree)->Name("catalog_page/records_through_tree")->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(productsFromTree)->Name("catalog_page/records_from_parsed_tree")->Unit(benchmark::kMillisecond)->Repetitions(9);
BENCHMARK(unitFactors)->Name("unit_factor/lookups")->Unit(benchmark::kNanosecond);

// The runs interleaved unless the command line says otherwise (its flags come after, so they win).
int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
